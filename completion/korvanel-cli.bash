# bash completion for korvanel-cli                         -*- shell-script -*-

_korvanel_cli_subcommands="combine extract list"

# Every option, one line each: where it is taken ("program" before any command,
# "*" everywhere, or a command's name), its spellings, and what follows it: "-"
# for nothing, "dir" for a folder, "file" for a file.
_korvanel_cli_options='
*        -h --help             -
*        -q --quiet            -
*        -v --verbose          -
program  --version             -
combine  --delete              -
combine  -T --files-from       file
combine  -0 --null             -
extract  -C                    dir
extract  -k --keep-old-files   -
extract  -O --to-stdout        -
'

_korvanel_cli() {
    local cur prev words cword split
    _init_completion -s || return

    # The command is the first word that is not an option; after "--" only
    # operands follow.
    local command="" word i
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if [[ $word == -- && -n $command ]]; then
            _filedir
            return
        fi
        [[ -z $command && $word != -* ]] && command=$word
    done

    local scope spellings value spelling offered="" follows=""
    while read -r scope spellings; do
        [[ -z $scope ]] && continue
        [[ $scope == "*" || $scope == "${command:-program}" ]] || continue
        value=${spellings##* }
        for spelling in ${spellings% *}; do
            offered+=" $spelling"
            [[ $spelling == "$prev" ]] && follows=$value
        done
    done <<<"$_korvanel_cli_options"

    case $follows in
        dir)
            _filedir -d
            return
            ;;
        file)
            _filedir
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$offered" -- "$cur"))
    elif [[ -z $command ]]; then
        COMPREPLY=($(compgen -W "$_korvanel_cli_subcommands" -- "$cur"))
    else
        # Operands are files: extract and list read one, combine writes the first.
        _filedir
    fi
}
complete -F _korvanel_cli korvanel-cli
