# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright the Quillstead developers
#
# bash completion for quillstead-cli. The options and their values are read from the
# program's own --help, so that the completion knows every option the installed program
# takes: "/U:Y|N" offers Y and N, "--format=report|json|csv" the three formats, a "path"
# value and a plain argument offer file names.

# _quillstead_cli_options PROGRAM: one line per option of PROGRAM's usage, the option
# ("/S:", "/N", "--format=") and its value text ("path", "Y|N", "report|json|csv", "").
_quillstead_cli_options()
{
    "$1" --help 2>/dev/null |
        sed -n 's/^  \(\/[A-Z]:\{0,1\}\|--[a-z-]*=\{0,1\}\)\([^ ]*\).*/\1 \2/p'
}

# _quillstead_cli_trim: readline replaces only the text after the last ':' or '=' that
# COMP_WORDBREAKS splits at, so that part of the word is taken off every candidate.
_quillstead_cli_trim()
{
    local c part kept=""
    for c in : =; do
        if [[ $COMP_WORDBREAKS == *"$c"* && $cur == *"$c"* ]]; then
            part=${cur%"${cur##*"$c"}"}
            ((${#part} > ${#kept})) && kept=$part
        fi
    done
    [[ -n $kept ]] || return
    local i
    for i in "${!COMPREPLY[@]}"; do
        COMPREPLY[i]=${COMPREPLY[i]#"$kept"}
    done
}

# _quillstead_cli_paths OPTION TYPED: the file names that begin with TYPED, each behind
# OPTION ("/S:"), as candidates for the whole word.
_quillstead_cli_paths()
{
    local cur=$2
    _filedir
    COMPREPLY=("${COMPREPLY[@]/#/$1}")
}

_quillstead_cli()
{
    local cur prev words cword
    # "/S:path" and "--format=csv" stay one word, whatever COMP_WORDBREAKS holds.
    _init_completion -n :=: || return

    local option value options=() values=""
    while read -r option value; do
        options+=("$option")
        # An option is matched in either case of its letter, as the program does.
        if [[ ${cur,,} == "${option,,}"* && ${#option} -gt 2 &&
            ${option: -1} == [:=] ]]; then
            values=$value
            [[ -n $values ]] || values=-
            break
        fi
    done < <(_quillstead_cli_options "${words[0]}")

    if [[ -n $values ]]; then
        local given=${cur:0:${#option}} typed=${cur:${#option}}
        if [[ $values == path || $values == FILE || $values == SUMS ]]; then
            _quillstead_cli_paths "$given" "$typed"
        elif [[ ${given,,} == /d: ]]; then
            # Report letters go together in one value: offer each one not given yet.
            local letters=FDNZBELMUCTI i
            for ((i = 0; i < ${#letters}; i++)); do
                [[ ${typed^^} == *"${letters:i:1}"* ]] || COMPREPLY+=("$cur${letters:i:1}")
            done
            compopt -o nospace
        elif [[ $values == *'|'* || ($given == --* && $values =~ ^[a-z]+$) ]]; then
            local words_of_value=${values//|/ }
            COMPREPLY=($(compgen -P "$given" -W "$words_of_value" -- "$typed"))
        fi
    elif [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "${options[*]/#\/*/} --help" -- "$cur"))
        [[ ${COMPREPLY[0]-} == *= ]] && compopt -o nospace
    else
        # A plain argument is a path; a slash and at most a letter may still be an option.
        _filedir
        if [[ $cur == / || $cur == /? ]]; then
            COMPREPLY+=($(compgen -W "${options[*]/#-*/}" -- "$cur"))
            compopt -o nospace
        fi
    fi
    _quillstead_cli_trim
}
complete -F _quillstead_cli quillstead-cli
