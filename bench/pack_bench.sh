#!/usr/bin/env bash
# Times quorrin-cli pack extraction and reinsertion against tar on the same files:
#   extraction   vs  tar -xf of a tar holding the pack's entries
#   reinsertion  vs  tar -cf of the extracted files
# and reports the peak resident memory of extracting the 1 GiB pack.
#
# usage: [RUNS=3] [SHAPES="big small"] bench/pack_bench.sh [QUORRIN_CLI] [WORK_DIR]
# Each time is the best of RUNS runs; the ratios are quorrin / tar (below 1: quorrin faster).
# Needs about 5.5 GiB free below WORK_DIR (default: a fresh directory under /tmp), which is
# deleted at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cli="$(realpath "${1:-$here/../build/bin/quorrin-cli}")"
work="${2:-$(mktemp -d /tmp/quorrin-pack-bench.XXXXXX)}"
runs="${RUNS:-3}"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

source "$here/timing.sh"

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }

shape() {
  local label="$1" count="$2" min="$3" max="$4"
  local dir="$work/$label"
  mkdir -p "$dir"
  echo "== $label: $count entries of $min to $max bytes"
  python3 "$here/make_pack.py" "$dir/data.wga" "$dir/files" "$count" "$min" "$max"
  tar -cf "$dir/files.tar" -C "$dir" files
  echo "pack: $(du -h "$dir/data.wga" | cut -f1)"

  local q_extract t_extract q_insert t_create
  q_extract=$(best_of "rm -rf '$dir/out'" \
    "$cli" run --type wga --target "$dir/out" "$dir/data.wga")
  t_extract=$(best_of "rm -rf '$dir/untar'; mkdir -p '$dir/untar'" \
    tar -xf "$dir/files.tar" -C "$dir/untar")
  rm -rf "$dir/untar"

  # Reinsertion writes every extracted file back (same sizes, so every entry is rewritten).
  q_insert=$(best_of ":" "$cli" run --type log --target "$dir/out" "$dir/out/result.log")
  t_create=$(best_of "rm -f '$dir/again.tar'" tar -cf "$dir/again.tar" -C "$dir" out/data)
  rm -f "$dir/again.tar"

  echo "extraction : quorrin ${q_extract}s, tar -xf ${t_extract}s, ratio $(ratio "$q_extract" "$t_extract")"
  echo "reinsertion: quorrin ${q_insert}s, tar -cf ${t_create}s, ratio $(ratio "$q_insert" "$t_create")"

  rm -rf "$dir/out"
  /usr/bin/time -v "$cli" run --type wga --target "$dir/out" "$dir/data.wga" > /dev/null \
    2> "$dir/time.txt"
  echo "peak RSS of the extraction: $(awk -F': ' '/Maximum resident/ {print $2}' "$dir/time.txt") KiB"
  rm -rf "$dir"
}

df -h "$work" | tail -1
for name in ${SHAPES:-big small}; do
  case "$name" in
    big) shape big 8000 134217 134218 ;;      # 1 GiB in 8,000 entries
    small) shape small 100000 1024 4096 ;;  # 100,000 entries of 1 to 4 KiB
    *) echo "unknown shape $name" >&2; exit 2 ;;
  esac
done
