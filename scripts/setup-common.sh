# Shared by run.sh, test.sh and packaging/build-package.sh: the Debian packages
# Q.E.R.N. needs, and running the build as the invoking user when started
# through sudo.

BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite qt6-qpa-plugins qt6-svg-dev
  libhidapi-dev libudev-dev mdbtools-dev libbenchmark-dev help2man)
# The Debian package depends on (or recommends) every one of these.
RUN_PACKAGES=(qt6-wayland xdg-utils fonts-dejavu-core fonts-liberation fonts-wqy-microhei)
# mdbtools: its own programs check the Access files the tests generate.
TEST_PACKAGES=(googletest libgtest-dev libgmock-dev poppler-utils mdbtools
  fonts-dejavu-core fonts-liberation fonts-wqy-microhei)
# cpack's shared-library dependencies, and the checks of the installed package.
PACKAGE_PACKAGES=(dpkg-dev file desktop-file-utils appstream)

install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  echo "Installing: ${missing[*]}"
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Package management needs root: directly, through sudo, or not at all.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive "$@"
  elif command -v sudo >/dev/null; then
    sudo DEBIAN_FRONTEND=noninteractive "$@"
  else
    echo "This step needs root: $*" >&2
    echo "Run this command as root, or with sudo." >&2
    exit 1
  fi
}

# Builds and the program itself run as the user who called sudo, so that the
# build folder and the data folder belong to that user and not to root.
as_user() {
  if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ]; then
    runuser -u "$SUDO_USER" -- "$@"
  else
    "$@"
  fi
}
