#!/bin/sh
# Runs PROGRAM [ARGUMENT...] as nobody when we are root, whom permissions do not
# bind; as ourselves otherwise. The program runs from a copy in a fresh folder,
# and starts in that folder, since the build folder may lie where nobody cannot
# reach it (under /root, or inside a private folder).
set -eu
program=$1
shift
if [ "$(id -u)" != 0 ]; then exec "$program" "$@"; fi
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
cp "$program" "$copy/"
chmod 755 "$copy"
cd "$copy"
setpriv --reuid=65534 --regid=65534 --clear-groups "./$(basename "$program")" "$@"
