# Sourced by the tests that check the manual page and the completion against
# the program itself.

# Prints the spellings of every option that "korvanel-cli [COMMAND] --help"
# lists, one a line: "-h,--help" gives -h and --help.
cli_options() {  # korvanel-cli [COMMAND]
    "$@" --help | awk '
        /^Options:/ { listing = 1; next }
        listing && !/^ / { listing = 0 }
        listing && /^ +-/ { n = split($1, spellings, ","); for (i = 1; i <= n; i++) print spellings[i] }'
}

# Prints the commands that "korvanel-cli --help" lists, one a line.
cli_commands() {  # korvanel-cli
    "$1" --help | awk '
        /^Subcommands:/ { listing = 1; next }
        listing && !/^ / { listing = 0 }
        listing && /^ +[a-z]/ { print $1 }'
}
