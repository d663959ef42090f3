#!/usr/bin/env bash
# Times `quorrin-cli list` of a pack of 100,000 entries against `tar -tf` of a tar holding the
# same files, and the same with --json. Each time is the median of RUNS runs (default 3); the
# ratio is quorrin / tar (goal: at most 0.5).
#
# usage: [RUNS=3] [COUNT=100000] bench/list_bench.sh [QUORRIN_CLI] [WORK_DIR]
# Needs about 300 MiB free below WORK_DIR (default: a fresh directory under /tmp), which is
# deleted at the end.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cli="$(realpath "${1:-$here/../build/bin/quorrin-cli}")"
work="${2:-$(mktemp -d /tmp/quorrin-list-bench.XXXXXX)}"
runs="${RUNS:-3}"
count="${COUNT:-100000}"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

source "$here/timing.sh"

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }

# 1 to 4 KiB each, as the small shape of pack_bench.sh.
python3 "$here/make_pack.py" "$work/data.wga" "$work/files" "$count" 1024 4096
tar -cf "$work/files.tar" -C "$work" files
rm -rf "$work/files"

lines=$("$cli" list "$work/data.wga" | wc -l)
tar_lines=$(tar -tf "$work/files.tar" | wc -l)
echo "== $count entries: quorrin-cli list prints $lines lines, tar -tf $tar_lines"

t_list=$(median_of ":" tar -tf "$work/files.tar")
q_list=$(median_of ":" "$cli" list "$work/data.wga")
q_json=$(median_of ":" "$cli" list --json "$work/data.wga")

echo "list        : quorrin ${q_list}s, tar -tf ${t_list}s, ratio $(ratio "$q_list" "$t_list") (goal <= 0.5)"
echo "list --json : quorrin ${q_json}s, tar -tf ${t_list}s, ratio $(ratio "$q_json" "$t_list")"
