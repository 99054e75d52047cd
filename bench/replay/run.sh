#!/usr/bin/env bash
# Replay speed and memory: the real game headless on the fake clock (tools/replay) with
# bench/replay/play.txt (a new game, the opening event skipped, then walking and fighting through
# the rooms), the transcript discarded. Prints logic ticks per wall-clock second of the 10-minute
# run and the peak RSS of runs stopped at 1, 5 and 10 minutes of play, with the null renderer
# and with --render, each beside its target.
#   bench/replay/run.sh [BUILD_DIR] [DATA_DIR]     defaults: build/release, build/data
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/release}"
data="${2:-$root/build/data}"
replay="$build/tools/replay/replay"
[ -x "$replay" ] || { echo "no $replay: build the replay target first" >&2; exit 1; }
[ -f "$data/dat/opt.dat" ] || "$build/tools/make-data-tree/make-data-tree" "$data"
input="$root/bench/replay/play.txt"
# A private runtime folder of its own, so that a running game's instance lock does not stop the replays.
export XDG_RUNTIME_DIR="$(mktemp -d)"
out="$(mktemp)"
trap 'rm -rf "$out" "$XDG_RUNTIME_DIR"' EXIT

# One run: prints "ticks seconds peak_kb cpu_seconds" (the tick count from the transcript's last line).
run() {
  local ms="$1"; shift
  /usr/bin/time -f "%e %M %U %S" -o "$out" "$replay" --data "$data" --input "$input" --seed 1 --ms "$ms" "$@" |
    tail -n 1 | sed -n 's/.*"tick":\([0-9]*\).*/\1/p' | tr -d '\n'
  echo " $(cat "$out")"
}

for mode in null render; do
  flag=()
  [ "$mode" = render ] && flag=(--render)
  peaks=()
  for minutes in 1 5 10; do
    read -r ticks seconds peak user sys < <(run $((minutes * 60000)) "${flag[@]}")
    peaks+=(" $((peak / 1024)) MB at $minutes min")
    if [ "$minutes" = 10 ]; then
      rate=$(awk -v t="$ticks" -v s="$seconds" 'BEGIN { printf "%.0f", t / (s > 0 ? s : 0.01) }')
      cpu=$(awk -v t="$ticks" -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", t / (u + s > 0 ? u + s : 0.01) }')
      echo "replay, $mode renderer, 10 minutes: $ticks ticks in $seconds s wall: $rate ticks/s" \
           "(target 10000: ratio $(awk -v r="$rate" 'BEGIN { printf "%.2f", r / 10000 }'); $cpu ticks per CPU second)"
    fi
  done
  (IFS=';'; echo "  peak RSS, $mode renderer:${peaks[*]} (target: the same at 1, 5 and 10 minutes; <= 120 MB with --render)")
done
