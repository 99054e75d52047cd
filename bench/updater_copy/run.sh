#!/usr/bin/env bash
# Times the updater's copy of a generated tree against `cp -a` of the same tree on the same disk.
#   bench/updater_copy/run.sh [UPDATER] [FILES] [TOTAL_MB] [WORKDIR]
# Defaults: build/release/updater (else build/asan), 20000 files, 2048 MB in all (mixed sizes),
# a folder under $TMPDIR. The updater runs headless with scripted answers.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
updater="${1:-$root/build/release/updater/updater}"
[ -x "$updater" ] || updater="$root/build/asan/updater/updater"
files="${2:-20000}"
total_mb="${3:-2048}"
work="${4:-$(mktemp -d "${TMPDIR:-/tmp}/updater-bench-XXXXXX")}"
mkdir -p "$work/patch/data" "$work/app" "$work/cp-target"
echo old > "$work/app/game"
printf '[ApplicationInfo]\nname=Bench\nbasename=game\nnewversion=2\noldversion=1\n' > "$work/patch/update.ini"
printf 'yes\nfolder %s\nok\n' "$work/app" > "$work/answers"
cp "$updater" "$work/patch/updater"

echo "generating $files files, $total_mb MB in $work/patch/data" >&2
python3 - "$work/patch/data" "$files" "$total_mb" <<'PY'
import os, sys
root, n, total = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]) * 1024 * 1024
weights = [(i % 100) + 1 for i in range(n)]          # sizes from 1 to 100 units, mixed
unit = total // sum(weights)
block = os.urandom(1 << 20)
for i, w in enumerate(weights):
    folder = os.path.join(root, "d%02d" % (i % 50), "e%02d" % (i // 50 % 20))
    os.makedirs(folder, exist_ok=True)
    size = w * unit
    with open(os.path.join(folder, "f%05d.bin" % i), "wb") as f:
        while size > 0:
            chunk = block[: min(size, len(block))]
            f.write(chunk)
            size -= len(chunk)
PY
sync

t0=$(date +%s.%N)
(cd "$work/patch" && HOST_BACKEND=headless HOST_DIALOG_SCRIPT="$work/answers" ./updater 2>/dev/null)
t1=$(date +%s.%N)
cp -a "$work/patch/data/." "$work/cp-target/"
sync
t2=$(date +%s.%N)

python3 - "$t0" "$t1" "$t2" <<'PY'
import sys
t0, t1, t2 = map(float, sys.argv[1:])
u, c = t1 - t0, t2 - t1
print(f"updater: {u:.2f} s   cp -a + sync: {c:.2f} s   ratio: {u / c:.2f}")
PY
diff -r "$work/patch/data" "$work/app" --exclude=game >/dev/null && echo "trees identical" || echo "TREES DIFFER"
[ -n "${KEEP:-}" ] || rm -rf "$work"
