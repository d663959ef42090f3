#!/usr/bin/env bash
# Times the script and text-split handlers of quorrin-cli:
#   (a) text-split extraction of 1,000,000 blocks over 100 dumps holding 200,000 distinct
#       texts, against awk '!seen[tolower($0)]++' over the same texts one per line;
#   (b) extraction and reinsertion of an 18 MB script with 200,000 strings, in strings per second.
# The shapes are those of bench/speed_shapes.py.
#
# usage: bench/text_bench.sh [QUORRIN_CLI] [WORK_DIR]
# Needs about 200 MB free below WORK_DIR (default: a fresh directory under /tmp), which is
# deleted at the end. RUNS (default 3) sets how many runs the best time is taken of.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cli="$(realpath "${1:-$here/../build/bin/quorrin-cli}")"
work="${2:-$(mktemp -d /tmp/quorrin-text-bench.XXXXXX)}"
runs="${RUNS:-3}"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

source "$here/timing.sh"

python3 "$here/speed_shapes.py" split "$work"
python3 "$here/speed_shapes.py" long-script "$work/big.txt"

echo "== (a) text split: 1,000,000 blocks, 100 dumps, 200,000 distinct texts"
q_split=$(best_of "rm -rf '$work/out-split'" "$cli" run --type rsc --target "$work/out-split" "$work/big.rsc")
a_split=$(best_of ":" awk '!seen[tolower($0)]++' "$work/texts.txt")
pool_lines=$(wc -l < "$work/out-split/big.txt")
awk_lines=$(awk '!seen[tolower($0)]++' "$work/texts.txt" | wc -l)
echo "quorrin-cli: ${q_split}s ($pool_lines pool lines); awk: ${a_split}s ($awk_lines lines)"
echo "ratio quorrin/awk: $(printf '%.2f' "$(echo "$q_split / $a_split" | bc -l)")"

echo "== (b) script: $(du -h "$work/big.txt" | cut -f1), 200,000 strings"
cp "$work/big.txt" "$work/big.orig"
q_extract=$(best_of "rm -rf '$work/out-script'" "$cli" run --type txt --target "$work/out-script" "$work/big.txt")
q_insert=$(best_of ":" "$cli" run --type log --target "$work/out-script" "$work/out-script/result.log")
cmp -s "$work/big.txt" "$work/big.orig" && same="identical" || same="DIFFERENT"
echo "extraction : ${q_extract}s, $(printf '%.0f' "$(echo "200000 / $q_extract" | bc -l)") strings/s"
echo "reinsertion: ${q_insert}s, $(printf '%.0f' "$(echo "200000 / $q_insert" | bc -l)") strings/s (script after round trip: $same)"
