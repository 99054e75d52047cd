#!/usr/bin/env bash
# Builds every fuzz target (clang, VELK_FUZZ=ON, build/fuzz) and runs each for the given time,
# at most VELK_FUZZ_JOBS (default 4) at once under nice; then prints per target the executions,
# executions per second (of wall time and of CPU time), corpus size and findings. Exits 1 when
# anything was found.
#
#   tools/fuzz/run-all.sh [SECONDS [TARGET...]]     e.g. tools/fuzz/run-all.sh 600, tools/fuzz/run-all.sh 60 wav xfile
#
# Each target starts from a copy of its seeds (tools/fuzz/corpus/<name>) in build/fuzz/work/<name>,
# so the repository stays as it is; findings land in build/fuzz/findings/<name>/ and the output of
# each run in build/fuzz/logs/<name>.log. A finding is replayed with build/fuzz/tools/fuzz/fuzz_<name> FILE;
# once mended, copy it into tools/fuzz/corpus/<name>/ so that ./test.sh replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds="${1:-600}"
shift || true
all=(bmp bitmap xfile model smf wav profile items combos)
targets=("${@:-${all[@]}}")
jobs="${VELK_FUZZ_JOBS:-4}"
build="$PWD/build/fuzz"

# ccache speeds rebuilds where it is installed; without it the compilers run directly (also in a
# build folder configured earlier with it). A launcher set in the environment is kept.
launcher=""
if command -v ccache >/dev/null 2>&1; then launcher=ccache; fi
cmake -S . -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVELK_FUZZ=ON \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER_LAUNCHER="${CMAKE_C_COMPILER_LAUNCHER-$launcher}" \
  -DCMAKE_CXX_COMPILER_LAUNCHER="${CMAKE_CXX_COMPILER_LAUNCHER-$launcher}" >/dev/null
cmake --build "$build" --parallel "$jobs" --target "${targets[@]/#/fuzz_}"

# Inputs larger than this are not generated: enough for every format's structures, small
# enough that one run stays far below a millisecond (the seeds of a target may be larger).
max_len() {
  case "$1" in
    combos | wav) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

# Where an input leaves more allocated than it freed (the host's reset builds state that lives until
# the next input), libFuzzer scans the whole heap for leaks after it: fuzz_wav ran at a seventieth
# of its speed. For those targets leaks are looked for at the end of the run and, in every corpus
# input, by the replay tests.
leak_check() {
  case "$1" in
    bmp | xfile | smf | items) echo 1 ;;
    *) echo 0 ;;
  esac
}

run_one() {
  local name="$1" work="$build/work/$1" findings="$build/findings/$1"
  mkdir -p "$work" "$findings"
  cp -n tools/fuzz/corpus/"$name"/* "$work"/ 2>/dev/null || true
  # The CPU time taken as well: on a shared machine executions per CPU second say more than per second.
  local TIMEFORMAT='%U %S'
  { time UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" nice -n 10 "$build/tools/fuzz/fuzz_$name" \
    -max_total_time="$seconds" -max_len="$(max_len "$name")" -timeout=20 -print_final_stats=1 \
    -detect_leaks="$(leak_check "$name")" -artifact_prefix="$findings/" "$work" >"$build/logs/$name.log" 2>&1; } \
    2>"$build/logs/$name.cpu" || true
}

mkdir -p "$build/logs"
running=0
for name in "${targets[@]}"; do
  if ((running >= jobs)); then
    wait -n
    running=$((running - 1))
  fi
  echo "fuzz_$name: running for $seconds s"
  run_one "$name" &
  running=$((running + 1))
done
wait

found=0
printf '%-8s %12s %8s %12s %8s %s\n' target executions exec/s exec/cpu-s corpus findings
for name in "${targets[@]}"; do
  log="$build/logs/$name.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
  per_cpu=$(awk -v n="${execs:-0}" '{ t = $1 + $2 } END { if (t > 0) printf "%d", n / t; else print "?" }' "$build/logs/$name.cpu")
  corpus=$(find "$build/work/$name" -type f | wc -l)
  mapfile -t hits < <(find "$build/findings/$name" -type f | sort)
  printf '%-8s %12s %8s %12s %8s %s\n' "$name" "${execs:-?}" "${rate:-?}" "$per_cpu" "$corpus" "${#hits[@]} ${hits[*]}"
  ((${#hits[@]} == 0)) || found=1
done
exit "$found"
