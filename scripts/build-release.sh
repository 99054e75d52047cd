#!/usr/bin/env bash
# Configures and builds the Release configuration in build/release: the build ./run.sh starts the
# game from and ./test.sh checks. Warnings are not errors here (VELK_WERROR stays off), so that a
# compiler newer than the project's never stops a user; test.sh fails on any warning instead.
#   VELK_JOBS=N   build with N jobs (default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build/release --parallel "${VELK_JOBS:-$(nproc)}"
