#!/usr/bin/env bash
# Builds the Debian packages a second time, otherwise than the first build did (in
# another folder, time zone, locale and umask, some time later, from a copy of the
# tree made anew), and compares them byte for byte with the first build's.
# Usage: check_reproducible.sh SOURCE_DIR BUILD_DIR OUTPUT_DIR FIRST_BUILD_DIR VERSION
set -euo pipefail
source_dir=$1 build_dir=$2 output_dir=$3 first=$4 version=$5

fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$output_dir"
# KVN-14 is fourteen hours ahead of UTC, and needs no time zone data.
(umask 002 && TZ=KVN-14 LC_ALL=C.UTF-8 BUILD_DIR="$build_dir" "$source_dir/scripts/package" "$output_dir" >/dev/null)

# Names the files that differ between two packages: their listings, then their contents.
show_differences() {
  local a=$1 b=$2 unpacked=$output_dir/differences
  diff <(dpkg-deb -c "$a") <(dpkg-deb -c "$b") | head -n 40 || true
  rm -rf "$unpacked"
  mkdir -p "$unpacked"
  dpkg-deb -R "$a" "$unpacked/first"
  dpkg-deb -R "$b" "$unpacked/second"
  diff -r --brief --no-dereference "$unpacked/first" "$unpacked/second" || true
}

differing=()
for package in korvanel korvanel-dbgsym; do
  deb=${package}_${version}_amd64.deb
  [ -f "$first/$deb" ] || fail "the first build left no $first/$deb"
  if cmp -s "$first/$deb" "$output_dir/$deb"; then
    echo "$deb: the same $(stat -c %s "$output_dir/$deb") bytes from both builds"
  else
    echo "$deb differs between the builds:"
    show_differences "$first/$deb" "$output_dir/$deb"
    differing+=("$deb")
  fi
done
[ ${#differing[@]} -eq 0 ] || fail "one source built twice gave two different ${differing[*]}"
