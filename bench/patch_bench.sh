#!/usr/bin/env bash
# Times translation patches against xdelta3 on the same pack, in one run:
#   patch create  vs  xdelta3 -e (the untouched pack as source, the translated one as target)
#   patch apply   vs  xdelta3 -d
#   patch size    vs  xdelta3's
# The pack: 256 MiB in 2,048 entries of 128 KiB; 1% of them (20) edited through an extraction
# and an insertion run, 6 of those grown (appended by --grow), the others the same size.
#
# usage: [RUNS=3] bench/patch_bench.sh [QUORRIN_CLI] [WORK_DIR]
# Needs xdelta3 (Debian package xdelta3) and about 1.5 GiB free below WORK_DIR (default: a fresh
# directory under /tmp), which is deleted at the end. Each time is the best of RUNS runs; ratios
# are quorrin / xdelta3 (below 1: quorrin faster or smaller).
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
cli="$(realpath "${1:-$here/../build/bin/quorrin-cli}")"
work="${2:-$(mktemp -d /tmp/quorrin-patch-bench.XXXXXX)}"
runs="${RUNS:-3}"
command -v xdelta3 > /dev/null || { echo "xdelta3 is not installed (apt-get install xdelta3)" >&2; exit 2; }
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

source "$here/timing.sh"

ratio() { printf '%.2f' "$(echo "$1 / $2" | bc -l)"; }

cd "$work"
mkdir -p game
python3 "$here/make_pack.py" game/data.wga files 2048 131072 131072 > /dev/null
rm -rf files
mkdir -p original && cp game/data.wga original/data.wga
"$cli" run --type wga --target out game/data.wga > /dev/null
# 20 entries edited: every 100th; 6 of them grow by 4 KiB, the others keep their size.
python3 - <<'PY'
import os, random
rng = random.Random(23)
names = sorted(os.path.join(d, f) for d, _, fs in os.walk("out/data") for f in fs)
for n, path in enumerate(names[::100][:20]):
    size = os.path.getsize(path)
    grow = 4096 if n % 3 == 0 and n < 18 else 0
    with open(path, "wb") as f:
        f.write(rng.randbytes(size + grow))
PY
"$cli" run --type log --grow --target out out/result.log > /dev/null
echo "pack: $(stat -c %s original/data.wga) bytes before, $(stat -c %s game/data.wga) after"

q_create=$(best_of "rm -f de.qpatch" "$cli" patch create --out de.qpatch out/result.log)
x_create=$(best_of "rm -f de.vcdiff" xdelta3 -e -f -s original/data.wga game/data.wga de.vcdiff)
q_apply=$(best_of "rm -rf player; cp -r original player" \
  "$cli" patch apply de.qpatch --game player)
cmp player/data.wga game/data.wga
x_apply=$(best_of "rm -f xdelta.wga" xdelta3 -d -f -s original/data.wga de.vcdiff xdelta.wga)
cmp xdelta.wga game/data.wga
q_size=$(stat -c %s de.qpatch)
x_size=$(stat -c %s de.vcdiff)

echo "patch create: quorrin ${q_create}s, xdelta3 -e ${x_create}s, ratio $(ratio "$q_create" "$x_create") (goal <= 0.2)"
echo "patch apply : quorrin ${q_apply}s, xdelta3 -d ${x_apply}s, ratio $(ratio "$q_apply" "$x_apply") (goal <= 0.5)"
echo "patch size  : quorrin ${q_size} bytes, xdelta3 ${x_size} bytes, ratio $(ratio "$q_size" "$x_size") (goal <= 1)"
