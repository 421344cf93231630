#!/usr/bin/env bash
# Installs a built package as a user would, runs the installed programs from
# /usr/bin and the menu entry's command, validates the desktop files, and
# removes the package again, whatever step fails.
#
#   packaging/check-package.sh build-package/qern_VERSION_amd64.deb
set -euo pipefail
deb=$(realpath "$1")
cd "$(dirname "$0")/.."
. scripts/setup-common.sh

install_packages "${PACKAGE_PACKAGES[@]}"

# Purging at the end must not take away an installation someone relies on.
if dpkg-query -W -f='${Status}' qern 2>/dev/null | grep -q "install ok installed"; then
  echo "The package qern is installed already; remove it before this check." >&2
  exit 1
fi

scratch=$(mktemp -d)
remove() {
  local status=$?
  echo "== removing the package"
  as_root apt-get purge -y -qq qern >/dev/null || status=1
  rm -rf "$scratch"
  exit "$status"
}
trap remove EXIT

fail() {
  echo "check-package: $*" >&2
  exit 1
}

echo "== dependencies of $(basename "$deb")"
relations=$(dpkg-deb -f "$deb" Depends Recommends)
echo "$relations"
for p in "${RUN_PACKAGES[@]}"; do
  grep -Eq "(^|[ ,:])$p([ ,(]|$)" <<<"$relations" || fail "$p of RUN_PACKAGES is no dependency of the package"
done
grep -q "libqt6widgets6" <<<"$relations" || fail "the libraries of the binaries are missing from Depends"
grep -q "libmdb3" <<<"$relations" || fail "libmdb, which reads Access databases, is missing from Depends"

echo "== installing"
as_root apt-get install -y -qq "$deb" >/dev/null
version=$(dpkg-query -W -f='${Version}' qern)

echo "== the installed programs"
/usr/bin/qern-cli --version | tee "$scratch/version"
grep -q " $version\$" "$scratch/version" || fail "qern-cli --version does not end with $version"
/usr/bin/qern-cli db check --data-dir "$(mktemp -d -p "$scratch")"
# The installed programs find their Access reader in /usr/libexec/qern.
/usr/bin/qern-cli db inspect tests/fixtures/jet/main-current.mdb >"$scratch/inspect"
grep -q "^ZeData: 9 rows$" "$scratch/inspect" || fail "qern-cli db inspect cannot read an Access database"
QT_QPA_PLATFORM=offscreen /usr/bin/qern --help >"$scratch/help"
grep -q -- "--simulate" "$scratch/help" || fail "qern --help does not describe --simulate"

echo "== the menu entry"
entry=/usr/share/applications/qern.desktop
desktop-file-validate "$entry"
grep -E '^(Name|GenericName|Comment|Exec|Icon|Categories|Keywords)=' "$entry"
exec_line=$(sed -n 's/^Exec=//p' "$entry")
[ "$(command -v "${exec_line%% *}")" = /usr/bin/qern ] || fail "Exec=$exec_line is not /usr/bin/qern"
# The program from the menu keeps running on the simulated instrument until
# it is ended; a start that fails ends it by itself.
data=$(mktemp -d -p "$scratch")
status=0
QT_QPA_PLATFORM=offscreen timeout 10 $exec_line --simulate --data-dir "$data" >"$scratch/run.log" 2>&1 || status=$?
if [ "$status" -ne 124 ]; then
  tail -20 "$scratch/run.log" >&2
  fail "$exec_line --simulate ended with status $status instead of running"
fi
[ -s "$data/qern6.mdb" ] || fail "$exec_line did not prepare its data folder from /usr/share/qern"

icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 22 24 32 48 64 128 256 512; do
  file "/usr/share/icons/hicolor/${size}x${size}/apps/$icon.png" | grep -q "PNG image data, $size x $size" ||
    fail "no ${size}x${size} PNG icon $icon"
done
grep -q "<svg" "/usr/share/icons/hicolor/scalable/apps/$icon.svg" || fail "no scalable icon $icon"

echo "== AppStream"
metainfo=$(dpkg -L qern | grep '^/usr/share/metainfo/.*\.metainfo\.xml$') || fail "no AppStream metainfo"
appstreamcli validate --no-net $metainfo

echo "== man pages and the udev rule"
for page in qern qern-cli; do
  zcat "/usr/share/man/man1/$page.1.gz" | grep -q "^\.SH DESCRIPTION" || fail "no man page for $page"
done
[ -f /usr/lib/udev/rules.d/70-qern-instrument.rules ] || fail "the udev rule is not under /usr/lib/udev/rules.d"

trap - EXIT
echo "== removing the package"
as_root apt-get purge -y -qq qern >/dev/null
rm -rf "$scratch"
[ ! -e /usr/bin/qern ] && [ ! -e /usr/share/qern ] || fail "files of the package are left after its removal"
echo "The package installs, runs and is removed cleanly."
