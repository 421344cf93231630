#!/usr/bin/env bash
# Installs everything, builds the sanitizer build in build-test/ and runs every
# test; then builds the Debian package in build-package/, installs it, checks
# the installed program and removes it again. Exits non-zero when any step fails.
set -euo pipefail
cd "$(dirname "$0")"
. scripts/setup-common.sh

install_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
as_user cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQERN_SANITIZE=ON
as_user cmake --build build-test -j"$(nproc)"
(
  cd build-test
  export QT_QPA_PLATFORM=offscreen
  as_user ctest --output-on-failure -j"$(nproc)" "$@"
)

packaging/build-package.sh
packaging/check-package.sh build-package/qern_*_amd64.deb
