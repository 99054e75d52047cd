#!/usr/bin/env bash
# Times the updater's copy of a generated tree against `cp -a` + `sync -f` of the same tree on
# the same disk, in alternated rounds, and prints the medians and their ratio.
#   bench/updater_copy/run.sh [UPDATER] [FILES] [TOTAL_MB] [WORKDIR]
# Defaults: build/release/updater (else build/asan), 20000 files, 2048 MB in all (mixed sizes),
# a folder under $TMPDIR; ROUNDS=3 rounds. The updater runs headless with scripted answers.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
updater="${1:-$root/build/release/updater/updater}"
[ -x "$updater" ] || updater="$root/build/asan/updater/updater"
files="${2:-20000}"
total_mb="${3:-2048}"
work="${4:-$(mktemp -d "${TMPDIR:-/tmp}/updater-bench-XXXXXX")}"
rounds="${ROUNDS:-3}"
mkdir -p "$work/patch/data"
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

now() { date +%s.%N; }
# Each timing starts on empty targets with nothing else waiting to be written.
fresh() {
  rm -rf "$work/app" "$work/cp-target"
  mkdir -p "$work/app" "$work/cp-target"
  echo old > "$work/app/game"
  sync
}
run_updater() {
  fresh
  local t0 t1
  t0=$(now)
  (cd "$work/patch" && HOST_BACKEND=headless HOST_DIALOG_SCRIPT="$work/answers" ./updater 2>"$work/transcript")
  t1=$(now)
  grep -q 'message information ok' "$work/transcript" || { echo "the updater did not complete" >&2; exit 1; }
  diff -r "$work/patch/data" "$work/app" --exclude=game >/dev/null || { echo "TREES DIFFER" >&2; exit 1; }
  echo "$t0 $t1" | awk '{print $2 - $1}' >> "$work/updater-times"
}
run_cp() {
  fresh
  local t0 t1
  t0=$(now)
  cp -a "$work/patch/data/." "$work/cp-target/"
  sync -f "$work/cp-target"
  t1=$(now)
  echo "$t0 $t1" | awk '{print $2 - $1}' >> "$work/cp-times"
}
: > "$work/updater-times"
: > "$work/cp-times"
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then run_updater; run_cp; else run_cp; run_updater; fi
done

python3 - "$work/updater-times" "$work/cp-times" "$files" "$total_mb" <<'PY'
import statistics, sys
u = [float(x) for x in open(sys.argv[1])]
c = [float(x) for x in open(sys.argv[2])]
mu, mc = statistics.median(u), statistics.median(c)
print(f"{sys.argv[3]} files, {sys.argv[4]} MB, median of {len(u)} alternated rounds")
print("updater:      " + " ".join(f"{x:.2f}" for x in u) + " s")
print("cp -a + sync: " + " ".join(f"{x:.2f}" for x in c) + " s")
print(f"updater: {mu:.2f} s   cp -a + sync -f: {mc:.2f} s   ratio: {mu / mc:.2f}")
PY
echo "trees identical"
[ -n "${KEEP:-}" ] || rm -rf "$work"
