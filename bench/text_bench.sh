#!/usr/bin/env bash
# Times the script and text-split handlers of quorrin-cli:
#   (a) text-split extraction of 1,000,000 blocks over 100 dumps holding 200,000 distinct
#       texts, against awk '!seen[tolower($0)]++' over the same texts one per line;
#   (b) extraction and reinsertion of a 20 MB script with 200,000 strings, in strings per second.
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

python3 - "$work" <<'PY'
import os, random, sys

work = sys.argv[1]
rng = random.Random(5)
words = ["lantern", "hollow", "river", "stone", "ember", "quiet", "road", "north", "Mira",
         "Tobin", "keeper", "dusk", "rope", "oil", "pine", "gate", "tower", "\u00e9t\u00e9",
         "\u0437\u0438\u043c\u0430"]

def text(i):
    r = random.Random(i)
    return f"{i}: " + " ".join(r.choice(words) for _ in range(r.randint(3, 9)))

# (a) 200,000 distinct texts, each met at least once, over 1,000,000 blocks in 100 dumps;
# one repeat in ten changes the letter case of its ASCII letters.
distinct, blocks, dumps = 200_000, 1_000_000, 100
order = list(range(distinct)) + [rng.randrange(distinct) for _ in range(blocks - distinct)]
rng.shuffle(order)
lists = os.path.join(work, "split")
os.makedirs(lists, exist_ok=True)
per_dump = blocks // dumps
paths = []
with open(os.path.join(work, "texts.txt"), "w", encoding="utf-8", newline="") as flat:
    for d in range(dumps):
        path = os.path.join(lists, f"dump{d:03d}.txt")
        paths.append(path)
        with open(path, "w", encoding="utf-8", newline="") as dump:
            for b in range(per_dump):
                t = text(order[d * per_dump + b])
                if rng.random() < 0.1:
                    t = t.upper() if rng.random() < 0.5 else t.swapcase()
                dump.write(f"[0x{b:08X}]\r\n{t}\r\n")
                flat.write(t + "\n")
with open(os.path.join(work, "big.rsc"), "w", newline="") as rsc:
    rsc.write("".join(p + "\r\n" for p in paths))

# (b) a 20 MB script with 200,000 strings: one per line, with commands and speakers around.
with open(os.path.join(work, "big.txt"), "w", encoding="utf-8", newline="") as script:
    for i in range(200_000):
        filler = "x" * (rng.randint(0, 60))
        script.write(f'set flag{i % 97} 1 ; {filler}\r\n#Speaker{i % 13}: "{text(i)}"\r\n')
PY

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
