# Debian packages the project needs; sourced by run.sh and test.sh.
# ensure_packages PKG... installs the missing ones (as root, or through sudo without a
# password), or prints the exact command to run and fails.

VELK_BUILD_PACKAGES="build-essential cmake ninja-build pkg-config zlib1g-dev libpng-dev \
libsdl2-dev libx11-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 \
libfreetype-dev libfontconfig-dev fonts-ipafont-gothic \
libfluidsynth-dev timgm6mb-soundfont libgtk-3-dev xfonts-base libbenchmark-dev"

VELK_TEST_PACKAGES="libgtest-dev libgmock-dev xvfb xauth libxtst-dev libassimp-dev"

ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local cmd="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
  echo "Installing missing packages: ${missing[*]}" >&2
  if [ "$(id -u)" -eq 0 ]; then
    sh -c "$cmd" >&2 || { echo "Package installation failed. Run as root: $cmd" >&2; return 1; }
  elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo sh -c "$cmd" >&2 || { echo "Package installation failed. Run as root: $cmd" >&2; return 1; }
  else
    echo "Cannot install packages without root. Run as root:" >&2
    echo "  $cmd" >&2
    return 1
  fi
  # A newly installed font must be known to fontconfig before the game asks for it.
  if command -v fc-cache >/dev/null 2>&1; then fc-cache -f >/dev/null 2>&1 || true; fi
}
