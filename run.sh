#!/usr/bin/env bash
# Builds the game and starts it in its data tree.
#   VELK_DATA=DIR ./run.sh   runs it in another data tree instead (made by make-data-tree DIR).
set -euo pipefail
# A relative VELK_DATA names a folder from where run.sh was started.
if [ -n "${VELK_DATA:-}" ] && [[ "$VELK_DATA" != /* ]]; then VELK_DATA="$PWD/$VELK_DATA"; fi
cd "$(dirname "$0")"
make_tree="build/release/tools/make-data-tree/make-data-tree"

# A named tree must exist: the game would start in the wrong folder, or in none.
if [ -n "${VELK_DATA:-}" ] && [ ! -f "$VELK_DATA/dat/opt.dat" ]; then
  if [ -d "$VELK_DATA" ]; then
    echo "run.sh: VELK_DATA=$VELK_DATA holds no data tree (dat/opt.dat is missing)." >&2
  else
    echo "run.sh: VELK_DATA=$VELK_DATA: no such folder." >&2
  fi
  echo "Make a data tree there with:" >&2
  echo "  $PWD/scripts/build-release.sh && $PWD/$make_tree $VELK_DATA" >&2
  echo "or run ./run.sh without VELK_DATA to use build/data (made on the first run)." >&2
  exit 1
fi

. scripts/packages.sh
# shellcheck disable=SC2086
ensure_packages $VELK_BUILD_PACKAGES

scripts/build-release.sh

data="${VELK_DATA:-$PWD/build/data}"
if [ -z "${VELK_DATA:-}" ] && [ ! -f "$data/dat/opt.dat" ]; then
  mkdir -p "$data"
  if [ -x "$make_tree" ]; then
    "$make_tree" "$data"
  fi
fi
cd "$data"
exec "$OLDPWD/build/release/game" "$@"
