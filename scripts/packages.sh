# Debian packages the project needs; sourced by run.sh and test.sh.
# ensure_packages PKG... installs the missing ones (as root, or through sudo without a
# password), or prints the exact command to run and fails. While another package job holds
# apt's or dpkg's locks (a fresh machine's daily update, say), it says so and waits up to
# VELK_PACKAGE_LOCK_WAIT seconds (default 1200).

VELK_BUILD_PACKAGES="build-essential cmake ninja-build pkg-config zlib1g-dev libpng-dev \
libsdl2-dev libx11-dev libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0 \
libfreetype-dev libfontconfig-dev fonts-ipafont-gothic \
libfluidsynth-dev timgm6mb-soundfont libgtk-3-dev xfonts-base libbenchmark-dev"

VELK_TEST_PACKAGES="libgtest-dev libgmock-dev xvfb xauth libxtst-dev libassimp-dev"

# The locks apt and dpkg take: the frontend and dpkg's own, the package lists', the downloads'.
VELK_PACKAGE_LOCKS="/var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/lib/apt/lists/lock /var/cache/apt/archives/lock"

# True while some process holds one of those locks. apt and dpkg lock with fcntl, which
# /proc/locks lists by device (major:minor in hex) and inode; reading it needs no root.
package_lock_held() {
  local f st
  [ -r /proc/locks ] || return 1
  for f in $VELK_PACKAGE_LOCKS; do
    st=$(stat -c '%Hd %Ld %i' "$f" 2>/dev/null) || continue
    # shellcheck disable=SC2086
    grep -q " $(printf '%02x:%02x:%s' $st) " /proc/locks && return 0
  done
  return 1
}

# Returns once no package job holds a lock; says that it waits, and fails after the limit.
wait_for_package_jobs() {
  local limit="${VELK_PACKAGE_LOCK_WAIT:-1200}"
  local deadline=$((SECONDS + limit))
  package_lock_held || return 0
  echo "Waiting for another package job to finish (dpkg lock)…" >&2
  while package_lock_held; do
    if ((SECONDS >= deadline)); then
      echo "Another package job still holds the dpkg lock after $limit s." >&2
      return 1
    fi
    sleep 2
  done
}

ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  # apt-get waits for the dpkg lock by itself with DPkg::Lock::Timeout; `apt-get update` takes
  # the lists' lock without waiting (apt 2.6), so its run is retried while another job holds it.
  local wait="-o DPkg::Lock::Timeout=${VELK_PACKAGE_LOCK_WAIT:-1200}"
  local update="apt-get $wait update"
  local install="DEBIAN_FRONTEND=noninteractive apt-get $wait install -y --no-install-recommends ${missing[*]}"
  local as_root=()
  echo "Installing missing packages: ${missing[*]}" >&2
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
      as_root=(sudo)
    else
      echo "Cannot install packages without root. Run as root:" >&2
      echo "  $update && $install" >&2
      return 1
    fi
  fi
  local try
  for try in 1 2 3; do
    wait_for_package_jobs || break
    if "${as_root[@]}" sh -c "$update" >&2; then
      try=ok
      break
    fi
    # A job may have taken the lists' lock between the check and the update, and let it go
    # again before this line: try again after a pause rather than guess the cause.
    [ "$try" = 3 ] || sleep 5
  done
  if [ "$try" != ok ] || ! "${as_root[@]}" sh -c "$install" >&2; then
    echo "Package installation failed. Run as root: $update && $install" >&2
    return 1
  fi
  # A newly installed font must be known to fontconfig before the game asks for it.
  if command -v fc-cache >/dev/null 2>&1; then fc-cache -f >/dev/null 2>&1 || true; fi
}
