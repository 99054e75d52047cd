#!/usr/bin/env bash
# A smoke test of the Release programs as ./run.sh builds them (build/release): the generator
# writes a data tree into a fresh folder, the game runs headless from the title to Esc, replay
# plays into the opening event, the updater's demonstration in docs/updater.md runs as written,
# and the stored whole plays replay to their golden summaries (ctest -R ReplayPlay in
# build/release). One line per step; a failing step shows its output. Exit code 1 when any step
# fails.
set -uo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
bin="$repo/build/release"
work=$(mktemp -d "${TMPDIR:-/tmp}/velk-smoke.XXXXXX")
trap 'rm -rf "$work"' EXIT
# Its own lock folder and none of the caller's host settings: a game the user is playing meanwhile
# changes nothing here.
mkdir -m 700 "$work/run"
export XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
unset HOST_BACKEND HOST_INPUT_SCRIPT HOST_LIVE_REPORT HOST_DIALOG_SCRIPT HOST_DIALOG_SHOTS
data="$work/data"
failed=0

# step NAME COMMAND...: runs the command with its output kept in a log, shown when it fails.
step() {
  local name=$1
  shift
  if "$@" >"$work/log" 2>&1; then
    echo "smoke: $name: ok"
  else
    echo "smoke: $name: FAILED"
    sed 's/^/  | /' "$work/log" | tail -n 40
    failed=1
  fi
}

make_data_tree() {
  "$bin/tools/make-data-tree/make-data-tree" "$data" || return 1
  for f in dat/opt.dat pic/title obj/event/event2_01; do
    [ -f "$data/$f" ] || { echo "the tree has no $f"; return 1; }
  done
}

# The title plays; Esc at 3 s ends the program with 0 and every host object released.
game_to_esc() {
  printf '3000 down esc\n3050 up esc\n' >"$work/esc.txt"
  local code=0
  (cd "$data" && HOST_BACKEND=headless HOST_INPUT_SCRIPT="$work/esc.txt" HOST_LIVE_REPORT="$work/live.txt" \
    timeout 300 "$bin/game") || code=$?
  [ "$code" -eq 0 ] || { echo "game exit code $code"; return 1; }
  [ -f "$work/live.txt" ] && [ ! -s "$work/live.txt" ] || { echo "host objects left:"; cat "$work/live.txt"; return 1; }
}

# The first title item at 9 s starts the story; its opening event is on screen by 30 s.
replay_to_event() {
  printf '9000 down Z\n9100 up Z\n' >"$work/story.txt"
  timeout 600 "$bin/tools/replay/replay" --data "$data" --input "$work/story.txt" --seed 1 --ms 30000 \
    --shot "29000:$work/event.png" >"$work/story.jsonl" || { echo "replay exit code $?"; return 1; }
  grep -q '"kind":"call","scene":2,' "$work/story.jsonl" || { echo "the event scene never ran"; tail -n 3 "$work/story.jsonl"; return 1; }
  [ -s "$work/event.png" ] || { echo "no shot of the event"; return 1; }
}

# The sh block under "Running it on a demonstration tree", run from the clone as written, with
# its folder /tmp/demo moved into this run's own folder.
updater_demo() {
  local script
  script=$(awk '/^## Running it on a demonstration tree/ {on = 1} on && /^```sh/ {code = 1; next} code && /^```/ {exit} code' \
    docs/updater.md | sed "s|/tmp/demo|$work/demo|g")
  [ -n "$script" ] || { echo "no demonstration in docs/updater.md"; return 1; }
  (cd "$repo" && bash -euo pipefail -c "$script") || return 1
  [ "$(cat "$work/demo/app/a.txt")" = new ] && [ "$(cat "$work/demo/app/sub/b.txt")" = deep ] ||
    { echo "the demonstration did not copy its files"; return 1; }
}

# The stored whole plays (tests/data/replay/*.input: the story from the title to the clear results,
# practice with a recorded combo, a game over and a second game) replayed by the Release build in
# fresh data trees, each summary compared with its golden file; practice and the game over also
# with rendered frames, whose transcripts must be the plain runs'. None may be skipped.
replay_stored_plays() {
  local code=0
  ctest --test-dir "$bin" -R '^ReplayPlay\.' --output-on-failure --parallel "${VELK_JOBS:-2}" --timeout 900 \
    >"$work/plays.log" 2>&1 || code=$?
  cat "$work/plays.log"
  if [ "$code" -ne 0 ]; then
    echo "--- a stored play does not replay as stored:"
    grep -E 'Failure|(summaries|transcripts) part|^(this run|stored|rendered|plain):|^  [ >] [0-9]+: |differs from|behaviour changed|no "|FAILED' \
      "$work/plays.log"
    return 1
  fi
  grep -q 'tests passed' "$work/plays.log" || { echo "ctest found no stored plays"; return 1; }
  if grep -q 'Skipped' "$work/plays.log"; then
    echo "--- a stored play was skipped, not replayed:"
    grep -E 'SKIPPED|Skipped' "$work/plays.log"
    return 1
  fi
}

step "make-data-tree into a fresh folder" make_data_tree
step "game headless from the title to Esc" game_to_esc
step "replay into the opening event" replay_to_event
step "updater demonstration (docs/updater.md)" updater_demo
step "the stored story, practice and game-over plays (golden summaries)" replay_stored_plays
exit "$failed"
