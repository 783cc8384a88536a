#!/bin/sh
# Runs COMMAND [ARGUMENT...] from a fresh folder that only its owner may enter, as
# a checkout under /root or inside a `mktemp -d` folder is: what the command runs
# as another user must not depend on the folder it was started from.
set -eu
private=$(mktemp -d)
trap 'rm -rf "$private"' EXIT
chmod 700 "$private"
cd "$private"
"$@"
