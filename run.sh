#!/usr/bin/env bash
# Builds the game and starts it in its data tree.
#   VELK_DATA=DIR ./run.sh   runs it in another data tree instead.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/packages.sh
# shellcheck disable=SC2086
ensure_packages $VELK_BUILD_PACKAGES

scripts/build-release.sh

data="${VELK_DATA:-$PWD/build/data}"
if [ -z "${VELK_DATA:-}" ] && [ ! -f "$data/dat/opt.dat" ]; then
  mkdir -p "$data"
  if [ -x build/release/tools/make-data-tree/make-data-tree ]; then
    build/release/tools/make-data-tree/make-data-tree "$data"
  fi
fi
cd "$data"
exec "$OLDPWD/build/release/game" "$@"
