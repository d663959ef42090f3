#!/usr/bin/env bash
# Times quorrin-cli on seven shapes against a peer measured in the same run, and prints each
# ratio (quorrin / peer; below 1: quorrin faster) with its goal:
#   script  8.9 MB script, 200,000 quoted strings: extraction against reinsertion of the same
#           script; extraction and reinsertion against printing every quoted field with mawk -F'"'
#   small   100,000 pack entries of 1 to 4 KiB: extraction against tar -x and against only
#           creating the same files on two threads (bench/create_files.c, the floor); reinsertion
#           of edited and of unchanged files (undo record on) against tar -c, and the edited
#           one against its floor: cp of the pack aside and sync, then tar -c and sync
#   shuffled  the same with the data areas in random order against the directory
#   grown     the same after grow mode moved 10% of the entries to the end of the pack
#   big     1 GiB in 8,000 entries: extraction against cp of the pack, peak memory; reinsertion
#           of every entry edited (undo record on, sync included) against cp of the pack + sync
#           and against tar -c of the edited files + sync
#   split   text split, 1,000,000 blocks, 200,000 distinct texts, against
#           mawk '!seen[tolower($0)]++'
#   tga     4096 x 4096 at 32 bits, --swap-rb, against cp of the file; peak memory
#
# usage: [RUNS=3] [SHAPES="script small shuffled grown big split tga"] bench/speed_bench.sh [QUORRIN_CLI] [WORK_DIR]
# Each time is the median of RUNS runs. Needs about 5.5 GiB free below WORK_DIR (default: a
# fresh directory under /tmp), which is deleted at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cli="$(realpath "${1:-$here/../build/bin/quorrin-cli}")"
work="${2:-$(mktemp -d /tmp/quorrin-speed-bench.XXXXXX)}"
runs="${RUNS:-3}"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

source "$here/timing.sh"

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }
report() {  # label, quorrin time, peer label, peer time, goal
  printf '%-34s quorrin %7.3fs  %-14s %7.3fs  ratio %5s  (goal <= %s)\n' \
    "$1" "$2" "$3" "$4" "$(ratio "$2" "$4")" "$5"
}

script_shape() {
  local dir="$work/script"
  mkdir -p "$dir"
  python3 "$here/speed_shapes.py" script "$dir/game.txt"
  echo "== script: $(du -h "$dir/game.txt" | cut -f1), 200,000 quoted strings"
  local q_extract q_insert m_print
  q_extract=$(median_of "rm -rf '$dir/out'" \
    "$cli" run --type txt --target "$dir/out" "$dir/game.txt")
  q_insert=$(median_of "rm -rf '$dir/out/.quorrin-undo'" \
    "$cli" run --type log --target "$dir/out" "$dir/out/result.log")
  m_print=$(median_of ":" mawk -F'"' '{ for (i = 2; i <= NF; i += 2) print $i }' "$dir/game.txt")
  report "script extraction" "$q_extract" "reinsertion" "$q_insert" 2
  report "script extraction" "$q_extract" "mawk print" "$m_print" 0.25
  report "script reinsertion" "$q_insert" "mawk print" "$m_print" 0.25
  rm -rf "$dir"
}

pack_shape() {
  local label="$1" count="$2" min="$3" max="$4" order="${5:-directory}"
  local dir="$work/$label"
  mkdir -p "$dir"
  python3 "$here/make_pack.py" "$dir/data.wga" "$dir/files" "$count" "$min" "$max" 1000 "$order"
  echo "== $label: $count entries of $min to $max bytes, data areas in $order order, pack $(du -h "$dir/data.wga" | cut -f1)"
  local extract="$cli run --type wga --target $dir/out $dir/data.wga"
  local insert="$cli run --type log --target $dir/out $dir/out/result.log"
  local q_extract peer_extract q_insert q_same peer_insert peak
  q_extract=$(median_of "rm -rf '$dir/out'" $extract)
  if [[ "$label" != big ]]; then
    tar -cf "$dir/files.tar" -C "$dir" files
    peer_extract=$(median_of "rm -rf '$dir/untar'; mkdir -p '$dir/untar'" \
      tar -xf "$dir/files.tar" -C "$dir/untar")
    rm -rf "$dir/untar" "$dir/files.tar" "$dir/files"
    report "$label extraction" "$q_extract" "tar -x" "$peer_extract" 0.6
    # The floor: only creating the same files, on two threads, with nothing read or logged.
    local floor
    (cd "$dir/out" && find data -type f -printf '%s %p\n') > "$dir/listing"
    floor=$(median_of "rm -rf '$dir/floor'" "$floor_program" "$dir/listing" "$dir/floor" 2)
    rm -rf "$dir/floor" "$dir/listing"
    report "$label extraction" "$q_extract" "create, 2 thr." "$floor" "-"
    # Every run edits every file again, so that every entry differs from the pack.
    q_insert=$(median_of "python3 '$here/speed_shapes.py' flip '$dir/out/data'" $insert)
    q_same=$(median_of ":" $insert)
    peer_insert=$(median_of "rm -f '$dir/again.tar'" tar -cf "$dir/again.tar" -C "$dir/out" data)
    # The floor of an edited reinsertion under its undo record: the replaced bytes (here the
    # whole pack) copied aside and synced, then the edited files read and written, synced.
    local floor_insert
    floor_insert=$(median_of "rm -f '$dir/again.tar' '$dir/record'" \
      sh -c "cp '$dir/data.wga' '$dir/record' && sync && tar -cf '$dir/again.tar' -C '$dir/out' data && sync")
    rm -f "$dir/again.tar" "$dir/record"
    report "$label reinsertion, edited" "$q_insert" "tar -c" "$peer_insert" 0.4
    report "$label reinsertion, edited" "$q_insert" "cp, tar, syncs" "$floor_insert" "-"
    report "$label reinsertion, unchanged" "$q_same" "tar -c" "$peer_insert" 0.4
  else
    rm -rf "$dir/files"
    peer_extract=$(median_of "rm -f '$dir/copy.wga'" cp "$dir/data.wga" "$dir/copy.wga")
    report "1 GiB extraction" "$q_extract" "cp" "$peer_extract" 1.2
    rm -rf "$dir/out"
    peak=$(peak_kib $extract)
    echo "1 GiB extraction peak memory: $((peak / 1024)) MiB (goal < 16)"
    q_insert=$(median_of "python3 '$here/speed_shapes.py' flip '$dir/out/data'; rm -rf '$dir/out/.quorrin-undo'" \
      sh -c "$insert && sync")
    peer_insert=$(median_of "rm -f '$dir/copy.wga'" sh -c "cp '$dir/data.wga' '$dir/copy.wga' && sync")
    rm -f "$dir/copy.wga"
    report "1 GiB reinsertion, edited, sync" "$q_insert" "cp + sync" "$peer_insert" 3
    # Against tar -c of the edited files, as the small shapes, synced as the reinsertion is.
    local peer_tar
    peer_tar=$(median_of "rm -f '$dir/again.tar'" \
      sh -c "tar -cf '$dir/again.tar' -C '$dir/out' data && sync")
    rm -f "$dir/again.tar"
    report "1 GiB reinsertion, edited, sync" "$q_insert" "tar -c + sync" "$peer_tar" 0.3
    q_same=$(median_of "rm -rf '$dir/out/.quorrin-undo'" $insert)
    echo "1 GiB reinsertion, unchanged: ${q_same}s"
  fi
  local before after
  before=$(stat -c %Y.%y "$dir/data.wga")
  $insert > /dev/null
  after=$(stat -c %Y.%y "$dir/data.wga")
  [[ "$before" == "$after" ]] && echo "unchanged reinsertion left the pack untouched" ||
    echo "unchanged reinsertion WROTE the pack"
  rm -rf "$dir"
}

split_shape() {
  local dir="$work/split"
  mkdir -p "$dir"
  python3 "$here/speed_shapes.py" split "$dir"
  echo "== split: 1,000,000 blocks in 100 dumps, 200,000 distinct texts"
  local q_split m_pool
  q_split=$(median_of "rm -rf '$dir/out'" "$cli" run --type rsc --target "$dir/out" "$dir/big.rsc")
  m_pool=$(median_of ":" mawk '!seen[tolower($0)]++' "$dir/texts.txt")
  report "text split" "$q_split" "mawk pooling" "$m_pool" 0.35
  rm -rf "$dir"
}

tga_shape() {
  local dir="$work/tga"
  mkdir -p "$dir"
  python3 "$here/speed_shapes.py" tga "$dir/in.tga" 4096 4096
  echo "== tga: 4096 x 4096 at 32 bits, --swap-rb"
  local q_tga c_tga peak image
  q_tga=$(median_of "rm -f '$dir/out.tga'" "$cli" tga --swap-rb "$dir/in.tga" "$dir/out.tga")
  c_tga=$(median_of "rm -f '$dir/copy.tga'" cp "$dir/in.tga" "$dir/copy.tga")
  report "tga --swap-rb" "$q_tga" "cp" "$c_tga" 3
  peak=$(peak_kib "$cli" tga --swap-rb "$dir/in.tga" "$dir/out.tga")
  image=$(( $(stat -c %s "$dir/in.tga") / 1024 ))
  echo "tga peak memory: $(printf '%.1f' "$(echo "$peak / 1024" | bc -l)") MiB," \
    "$(ratio "$peak" "$image")x the image (goal <= 16 MiB, whatever the image's size)"
  rm -rf "$dir"
}

floor_program="$work/create_files"
cc -O2 -pthread -o "$floor_program" "$here/create_files.c"
df -h "$work" | tail -1
for name in ${SHAPES:-script small shuffled grown big split tga}; do
  case "$name" in
    script) script_shape ;;
    small) pack_shape small 100000 1024 4096 ;;
    shuffled) pack_shape shuffled 100000 1024 4096 shuffled ;;
    grown) pack_shape grown 100000 1024 4096 grown ;;
    big) pack_shape big 8000 134217 134218 ;;
    split) split_shape ;;
    tga) tga_shape ;;
    *) echo "unknown shape $name" >&2; exit 2 ;;
  esac
done
