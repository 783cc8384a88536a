#!/usr/bin/env bash
# Judges what scripts/package built: lintian on the source and binary packages, the
# package's files against the table, its programs' linking and debug symbols; then
# installs and purges it, with dpkg as root where korvanel is not installed already,
# else unpacked into a scratch folder.
# Usage: check_package.sh PACKAGE_DIR SCRATCH FILE_TABLE VERSION
set -euo pipefail
package_dir=$1 scratch=$2 table=$3 version=$4

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$scratch"
mkdir -p "$scratch"
deb=$package_dir/korvanel_${version}_amd64.deb
dbgsym=$package_dir/korvanel-dbgsym_${version}_amd64.deb
changes=$package_dir/korvanel_${version}_amd64.changes
for file in "$deb" "$dbgsym" "$changes" "$package_dir/korvanel_$version.dsc"; do
  [ -f "$file" ] || fail "scripts/package wrote no $file"
done

# The whole upload, source and both packages: every tag down to the pedantic ones
# that debian/'s overrides do not explain fails (hardening is only an "info" to
# lintian when the fortified functions are missing). Experimental tags are shown.
report=$(lintian --pedantic --display-info --display-experimental \
  --fail-on error,warning,info,pedantic "$changes" 2>&1) \
  || fail "lintian: $(grep -v '^running with root' <<<"$report")"
echo "${report:-lintian: no tag}" | grep -v '^running with root' || true

# The package's files and links with their modes, folders left out.
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $1, $6, $7, $8 }' \
  | sed "s/ *$//" | LC_ALL=C sort -k2,2 >"$scratch/files"
if ! diff -u <(grep -v "^#" "$table" | LC_ALL=C sort -k2,2) "$scratch/files"; then
  fail "the package's files differ from $table (- expected, + found)"
fi
owners=$(dpkg-deb -c "$deb" | awk '{ print $2 }' | LC_ALL=C sort -u | paste -sd ' ')
[ "$owners" = root/root ] || fail "the package's files belong to $owners, not to root/root"
dpkg-deb -f "$deb" Section | grep -qx utils || fail "the package's section is not utils"
dpkg-deb -f "$deb" Depends | grep -q 'libqt6widgets6' || fail "no Qt among the dependencies"

dpkg-deb -x "$deb" "$scratch/root"
# Debian's security updates of libstdc++ reach a program only through the shared library.
for program in usr/bin/korvanel-cli usr/lib/korvanel/korvanel; do
  readelf -d "$scratch/root/$program" | grep -q 'NEEDED.*\[libstdc++\.so\.6\]' \
    || fail "/$program has no libstdc++.so.6 of its own: linked in, security updates miss it"
done
# The debug symbols are those of these very programs.
dpkg-deb -x "$dbgsym" "$scratch/debug"
for program in usr/bin/korvanel-cli usr/lib/korvanel/korvanel; do
  id=$(readelf -n "$scratch/root/$program" | sed -n 's/^ *Build ID: *//p')
  [ -f "$scratch/debug/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] \
    || fail "korvanel-dbgsym has no debug symbols for /$program (build id '$id')"
done

paths=$(grep -v '^#' "$table" | awk '{ print "/" $2 }')
app=/usr/share/applications/io.github.korvanel.korvanel.desktop

# Checks the programs and the desktop's files under ROOT (/ once installed).
check_installed() {
  local root=$1
  out=$("$root/usr/bin/korvanel-cli" --version)
  [ "$out" = "korvanel-cli $version" ] || fail "korvanel-cli --version gives '$out'"
  [ "$(readlink -f "$root/usr/bin/korvanel")" = "$root/usr/lib/korvanel/korvanel" ] \
    || fail "/usr/bin/korvanel does not lead to the program"
  # The Help window reads the guide beside the program.
  cmp -s "$root/usr/lib/korvanel/readme.txt" "$root/usr/share/korvanel/readme.txt" \
    || fail "/usr/lib/korvanel/readme.txt does not lead to the guide"
  report=$(desktop-file-validate "$root$app" 2>&1) && [ -z "$report" ] \
    || fail "desktop-file-validate: $report"
  grep -qx 'Exec=/usr/lib/korvanel/korvanel %f' "$root$app" || fail "the entry's Exec: $(grep ^Exec= "$root$app")"
  for action in extract-here add combine; do
    menu=$root/usr/share/kio/servicemenus/io.github.korvanel.korvanel.$action.desktop
    grep -qx "Exec=/usr/lib/korvanel/korvanel --$action %F" "$menu" \
      || fail "the $action service menu's Exec: $(grep ^Exec= "$menu")"
  done
  extension=$root/usr/share/nautilus-python/extensions/korvanel_nautilus.py
  grep -qx 'PROGRAM = "/usr/lib/korvanel/korvanel"' "$extension" \
    || fail "the Nautilus extension's program: $(grep ^PROGRAM "$extension")"
  appstreamcli validate --no-net --pedantic \
    "$root/usr/share/metainfo/io.github.korvanel.korvanel.metainfo.xml" \
    || fail "appstreamcli validate"
}

installed_before() { dpkg-query -W -f='${Status}' korvanel 2>/dev/null | grep -q 'ok installed'; }

# Another run of the suite on this machine (a mutation run, a second clone) installs
# the same package: one at a time, as ctest's lock does within one run.
if [ "$(id -u)" = 0 ]; then
  exec 9>/run/lock/korvanel-package-test
  flock 9
fi

if [ "$(id -u)" != 0 ] || installed_before; then
  echo "Not root, or korvanel is installed already: checking the unpacked package instead"
  check_installed "$scratch/root"
  exit 0
fi

# The machine is left as it was, whatever fails on the way.
purge() { dpkg --purge korvanel >/dev/null 2>&1 || true; }
trap purge EXIT
trap 'purge; exit 1' INT TERM HUP
dpkg -i "$deb"
check_installed ""
# dpkg's triggers brought the desktop's databases up to date, with no script of ours.
[ -f /usr/share/mime/application/x-korvanel.xml ] || fail "the MIME database lacks the type"
grep -q '^application/x-korvanel=.*io.github.korvanel.korvanel.desktop' \
  /usr/share/applications/mimeinfo.cache || fail "mimeinfo.cache does not name the entry"
[ "$(man -w korvanel)" = /usr/share/man/man1/korvanel.1.gz ] || fail "man -w korvanel"
out=$(cd "$scratch" && korvanel-cli --version) && [ "$out" = "korvanel-cli $version" ] \
  || fail "korvanel-cli is not on PATH"

trap - EXIT INT TERM HUP
dpkg --purge korvanel
! installed_before || fail "korvanel is still installed"
for path in $paths /usr/lib/korvanel /usr/share/korvanel /usr/share/doc/korvanel \
  /usr/share/mime/application/x-korvanel.xml; do
  [ ! -e "$path" ] && [ ! -L "$path" ] || fail "the purge left $path"
done
! grep -q korvanel /usr/share/applications/mimeinfo.cache || fail "mimeinfo.cache still names korvanel"
echo "installed, checked and purged"
