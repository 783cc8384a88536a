#!/usr/bin/env bash
# Loads the completion as bash-completion does and checks what it offers:
# commands, each command's options exactly as its --help lists them, folders
# after -C, and files for the operands.
# Usage: check_completion.sh COMPLETION KORVANEL_CLI
set -uo pipefail
completion=$1
cli=$2
source "$(dirname "$0")/cli_options.sh"

loader=/usr/share/bash-completion/bash_completion
if [ ! -f "$loader" ]; then
    echo "FAIL: $loader is missing: install the package bash-completion" >&2
    exit 1
fi
source "$loader"
source "$completion"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1
mkdir out "my dir"
touch a.kvn b.txt -- -odd.kvn "my dir/c.txt"

failed=0
# The words of a command line with the cursor at the end of the last one, and
# the completions expected there, one a line.
expect() {  # EXPECTED WORD...
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="${COMP_WORDS[*]}"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _korvanel_cli korvanel-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
    local offered
    offered=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort)
    expected=$(printf '%s\n' "$expected" | sed '/^$/d' | LC_ALL=C sort)
    if [ "$offered" != "$expected" ]; then
        echo "FAIL: '$COMP_LINE': expected [${expected//$'\n'/|}], offered [${offered//$'\n'/|}]" >&2
        failed=1
    fi
}

every_file=$'-odd.kvn\na.kvn\nb.txt\nmy dir\nout'
expect $'combine\nextract\nlist' korvanel-cli ''
expect 'list' korvanel-cli l
expect $'my dir\nout' korvanel-cli extract -C ''
expect "$every_file" korvanel-cli list ''
expect 'a.kvn' korvanel-cli list a
expect 'a.kvn' korvanel-cli extract -C out a
expect "$every_file" korvanel-cli combine --delete new.kvn ''
expect 'my dir' korvanel-cli combine new.kvn my
expect "$every_file" korvanel-cli combine -T ''
expect 'b.txt' korvanel-cli combine new.kvn --files-from b
expect '-odd.kvn' korvanel-cli list -- -

expect "$(cli_options "$cli")" korvanel-cli -
for command in $(cli_commands "$cli"); do
    expect "$(cli_options "$cli" "$command")" korvanel-cli "$command" -
done

exit $failed
