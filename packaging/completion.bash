# Bash completion for the Tx batch text tools, installed under the name of every
# program in share/bash-completion/completions/, where bash-completion finds it.
#
# It offers the keywords and options that may stand at the word being typed, in the
# order each program reads them, matched in any letter case by their beginning as the
# programs match them; file names where a companion file may stand (an unquoted text
# parameter names one); the comparison operators of TxJudge, quoted for the shell;
# and the exported variables for TxAssign's variable name.

# The words of $2 ... that begin with $1, in any letter case.
_tx_keywords() {
    local typed=${1^^} word
    shift
    for word in "$@"; do
        [[ ${word^^} == "$typed"* ]] && COMPREPLY+=("$word")
    done
}

# File names beginning with the word being typed.
_tx_files() {
    compopt -o filenames 2>/dev/null
    local IFS=$'\n'
    COMPREPLY+=($(compgen -f -- "$1"))
}

# Whether the word is the keyword given (or a beginning of it of at least one letter),
# in any letter case.
_tx_is() {
    [[ -n $1 && ${2^^} == "${1^^}"* ]]
}

_tx_complete() {
    local program=${1##*/} cur=${COMP_WORDS[COMP_CWORD]} n=$COMP_CWORD
    local -a words=("${COMP_WORDS[@]:1:COMP_CWORD-1}")
    COMPREPLY=()
    program=${program%.exe}
    # A request for help may stand first everywhere.
    [[ $n == 1 ]] && _tx_keywords "$cur" '/?'
    case ${program^^} in
        TXPUT)
            [[ $n == 2 ]] && _tx_files "$cur"
            ;;
        TXRETAIN)
            if [[ $n == 1 ]]; then
                _tx_keywords "$cur" AFTER BEFORE
            elif [[ $n == 2 ]]; then
                _tx_files "$cur"
            else
                # INCLUDED, then FROM with its position, then IGNORECASE, each once.
                local k=2 stage=0
                while ((k < n - 1)); do
                    local w=${words[k]}
                    if ((stage < 1)) && _tx_is "$w" INCLUDED; then
                        stage=1
                    elif ((stage < 2)) && _tx_is "$w" FROM; then
                        stage=2
                        ((k++))
                        ((k >= n - 1)) && return 0  # the position is being typed
                    else
                        stage=3
                    fi
                    ((k++))
                done
                ((stage < 1)) && _tx_keywords "$cur" INCLUDED
                ((stage < 2)) && _tx_keywords "$cur" FROM
                ((stage < 3)) && _tx_keywords "$cur" IGNORECASE /I
            fi
            ;;
        TXSWAP)
            if [[ $n == 1 || $n == 2 ]]; then
                _tx_files "$cur"
            elif [[ $n == 3 ]]; then
                _tx_keywords "$cur" IGNORECASE /I
            fi
            ;;
        TXJUDGE)
            if [[ $n == 1 ]]; then
                local op
                for op in '=' '<>' '<' '>' '<=' '>='; do
                    [[ "'\"$op\"'" == "$cur"* ]] && COMPREPLY+=("'\"$op\"'")
                done
            elif [[ $n == 2 ]]; then
                _tx_files "$cur"
            elif [[ $n == 3 ]]; then
                _tx_keywords "$cur" IGNORECASE /I SKIPBLANKS /W
            elif [[ $n == 4 ]] && ! _tx_is "${words[2]}" SKIPBLANKS && [[ ${words[2]^^} != /W ]]; then
                _tx_keywords "$cur" SKIPBLANKS /W
            fi
            ;;
        TXFIELD)
            [[ $n == 3 ]] && _tx_keywords "$cur" LEFT RIGHT MIDDLE
            ;;
        TXWIPE)
            [[ $n == 2 ]] && _tx_keywords "$cur" ALL LEFT RIGHT MIDDLE
            ;;
        TXASSIGN)
            if [[ $n == 2 ]]; then
                local IFS=$'\n'
                COMPREPLY+=($(compgen -e -- "$cur"))
            elif [[ $n == 3 ]]; then
                _tx_keywords "$cur" UPPERCASE /U
            elif [[ $n == 4 && ${words[2]} =~ ^[0-9] ]]; then
                _tx_keywords "$cur" UPPERCASE /U
            fi
            ;;
        TXHELP)
            if [[ $n == 1 ]]; then
                _tx_keywords "$cur" TxAssign TxField TxJudge TxOmit TxPut TxRetain TxSwap \
                    TxTile TxWindow TxWipe
            elif [[ $n == 2 && ${words[0]} != /* ]]; then
                _tx_keywords "$cur" '/?'
            fi
            ;;
    esac
    return 0
}

complete -F _tx_complete TxOmit TxWindow TxPut TxRetain TxSwap TxJudge TxField TxWipe TxTile \
    TxAssign TxHelp
