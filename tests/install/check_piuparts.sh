#!/usr/bin/env bash
# piuparts installs the packages, with what they depend on, into a fresh chroot of this
# Debian release that debootstrap makes from apt's own mirror, then removes and purges
# them and fails on anything they leave behind. Skipped (77), with the reason, where it
# cannot run: not as root, or with the mirror out of reach.
# Usage: check_piuparts.sh PACKAGE_DIR SCRATCH VERSION
set -euo pipefail
package_dir=$1 scratch=$2 version=$3

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }

[ "$(id -u)" = 0 ] || skip "piuparts makes a chroot, which needs root"
command -v piuparts >/dev/null || skip "piuparts is missing (scripts/install-deps test installs it)"
codename=$(sed -n 's/^VERSION_CODENAME=//p' /etc/os-release)
# shellcheck disable=SC2016 # apt's own $(FIELD), not the shell's
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Created-By: Packages' "Codename: $codename" |
  head -n 1)
[ -n "$mirror" ] || skip "apt has no mirror of Debian $codename to make the chroot from"

rm -rf "$scratch"
mkdir -p "$scratch"
/usr/lib/apt/apt-helper download-file "${mirror}dists/$codename/InRelease" "$scratch/InRelease" \
  >/dev/null 2>&1 || skip "the mirror $mirror cannot be reached"

log=$scratch/piuparts.log
if ! piuparts --distribution "$codename" --mirror "$mirror" --tmpdir "$scratch" --log-file "$log" \
  "$package_dir/korvanel_${version}_amd64.deb" "$package_dir/korvanel-dbgsym_${version}_amd64.deb" \
  >/dev/null 2>&1; then
  tail -n 60 "$log"
  fail "piuparts (its whole log: $log)"
fi
grep -E 'INFO: (PASS|Installation of)' "$log"
