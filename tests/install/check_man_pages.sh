#!/usr/bin/env bash
# Renders each manual page as man does for a reader, failing on any groff
# warning, and checks that korvanel-cli(1) documents exactly the options the
# program has.
# Usage: check_man_pages.sh KORVANEL_CLI PAGE.1...
set -euo pipefail
source "$(dirname "$0")/cli_options.sh"
cli=$1
shift

failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=1
}

for page in "$@"; do
    if [ ! -f "$page" ]; then
        fail "$page was not built: install scdoc and configure again"
        continue
    fi
    warnings=$(mktemp)
    if ! MANWIDTH=80 man --warnings -l "$page" >"$page.txt" 2>"$warnings"; then
        fail "man could not render $page"
    fi
    if [ -s "$warnings" ]; then
        fail "$page: $(cat "$warnings")"
    fi
    rm -f "$warnings"
done

# The tag lines of the OPTIONS section: "-h, --help" documents -h and --help.
documented_options() {
    awk '/^OPTIONS/ { section = 1; next }
         /^[A-Z]/ { section = 0 }
         section && /^       -/ { sub(/^ +/, ""); n = split($0, tags, ", ")
                                  for (i = 1; i <= n; i++) { split(tags[i], word, " "); print word[1] } }' \
        "$1"
}

cli_page=$(printf '%s\n' "$@" | grep '/korvanel-cli\.1$' || true)
if [ -f "$cli_page.txt" ]; then
    program_options=$( (
        cli_options "$cli"
        for command in $(cli_commands "$cli"); do cli_options "$cli" "$command"; done
    ) | sort -u)
    page_options=$(documented_options "$cli_page.txt" | sort -u)
    for option in $(comm -23 <(echo "$program_options") <(echo "$page_options")); do
        fail "korvanel-cli(1) does not document $option"
    done
    for option in $(comm -13 <(echo "$program_options") <(echo "$page_options")); do
        fail "korvanel-cli(1) documents $option, which the program does not have"
    done
    for command in $(cli_commands "$cli"); do
        grep -q "^       $command " "$cli_page.txt" || fail "korvanel-cli(1) does not describe $command"
    done
fi

exit $failed
