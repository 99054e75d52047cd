#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer (warnings are errors)
# and runs every test under CTest; display tests run in a virtual X server. Then builds the
# Release configuration exactly as ./run.sh does, fails on any compiler warning in it, and runs
# a smoke test of its programs (scripts/smoke-release.sh). CTest's summary and the Release
# result are the last output.
#   VELK_TEST_BUILD=DIR  the sanitizer build's folder (default build/asan)
#   VELK_JOBS=N          build and test with N jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
# shellcheck disable=SC2086
ensure_packages $VELK_BUILD_PACKAGES $VELK_TEST_PACKAGES

build="${VELK_TEST_BUILD:-build/asan}"
jobs="${VELK_JOBS:-$(nproc)}"
export VELK_JOBS="$jobs"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELK_SANITIZE=ON -DVELK_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$jobs"

# The user's build: a failed build or a warning (not an error there) fails the run. Only the files
# compiled now are seen; on a clean checkout (CI) that is every file.
release_log="$PWD/build/release-build.log"
mkdir -p build
release=ok
if ! scripts/build-release.sh >"$release_log" 2>&1; then
  cat "$release_log"
  release="build FAILED"
elif grep -q ': warning: ' "$release_log"; then
  grep -B2 -A8 ': warning: ' "$release_log"
  release="build has compiler warnings (see above)"
elif ! scripts/smoke-release.sh; then
  release="smoke FAILED (see above)"
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
# The virtual X server has no session bus. Without an address, SDL's display set-up makes libdbus
# fork a child to launch one; in the sanitizer build that child can hang in the allocator (taken by
# one of the game's loading threads at the fork) and the game with it. A desktop names its bus; the
# tests name one that is not there, so nothing forks.
export DBUS_SESSION_BUS_ADDRESS="${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/velk-test-bus}"

status=0
(cd "$build" && xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --output-on-failure --parallel "$jobs" --timeout 600) || status=$?
echo "Release build (build/release, as ./run.sh builds it): $release"
[ "$release" = ok ] || status=1
exit "$status"
