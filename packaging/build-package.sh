#!/usr/bin/env bash
# Builds the Debian package build-package/qern_<version>_amd64.deb: a Release
# build for /usr without tests and benchmarks, its library dependencies taken
# from the binaries. Install it with `sudo apt install ./build-package/qern_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup-common.sh

install_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
as_user cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_INSTALL_PREFIX=/usr -DQERN_UDEV_RULES_DIR=lib/udev/rules.d \
  -DQERN_BUILD_TESTS=OFF -DQERN_BUILD_BENCH=OFF -DQERN_SANITIZE=OFF
as_user cmake --build build-package -j"$(nproc)"
rm -f build-package/qern_*.deb
(cd build-package && as_user cpack -G DEB)
ls build-package/qern_*_amd64.deb
