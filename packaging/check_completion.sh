#!/bin/bash
# check_completion.sh COMPLETION: the bash completion offers, for command lines of
# every program, the words the table below says, in a scratch directory with two
# files and a folder.
set -u
. "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && touch ins.txt names.txt && mkdir sub || exit 1
export TX_COMPLETION_VARIABLE=x
status=0

# offers "WORD..." "WANTED": the words offered for the command line whose words are
# given, the last one being typed, sorted and joined by blanks.
offers() {
    local -a line
    read -r -a line <<<"$1"
    [[ $1 == *' ' ]] && line+=("")
    COMP_WORDS=("${line[@]}")
    COMP_CWORD=$((${#line[@]} - 1))
    COMPREPLY=()
    _tx_complete "${line[0]}" "${line[COMP_CWORD]}" "${line[COMP_CWORD - 1]}"
    local got
    got=$(printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | tr '\n' ' ')
    got=${got% }
    if [[ $got != "$2" ]]; then
        echo "[$1]: offers [$got], not [$2]"
        status=1
    fi
}

offers 'TxOmit ' '/?'
offers 'TxOmit 3 ' ''
offers 'TxPut 5 ' 'ins.txt names.txt sub'
offers 'TxPut 5 n' 'names.txt'
offers 'TxRetain ' '/? AFTER BEFORE'
offers 'TxRetain a' 'AFTER'
offers 'TxRetain AFTER i' 'ins.txt'
offers 'TxRetain AFTER "=" ' '/I FROM IGNORECASE INCLUDED'
offers 'TxRetain AFTER "=" inc' 'INCLUDED'
offers 'TxRetain BEFORE "=" INCLUDED ' '/I FROM IGNORECASE'
offers 'TxRetain AFTER "=" INCLUDED FROM ' ''
offers 'TxRetain AFTER "=" from -1 ' '/I IGNORECASE'
offers 'TxRetain AFTER "=" /I ' ''
offers 'TxSwap ' '/? ins.txt names.txt sub'
offers 'TxSwap ins.txt ' 'ins.txt names.txt sub'
offers 'TxSwap "a" "b" ' '/I IGNORECASE'
offers 'TxSwap "a" "b" ig' 'IGNORECASE'
offers 'TxJudge ' $'\'"<"\' \'"<="\' \'"<>"\' \'"="\' \'">"\' \'">="\' /?'
offers $'TxJudge \'"<' $'\'"<"\' \'"<="\' \'"<>"\''
offers 'TxJudge "=" ' 'ins.txt names.txt sub'
offers 'TxJudge "=" "x" ' '/I /W IGNORECASE SKIPBLANKS'
offers 'TxJudge "=" "x" /i ' '/W SKIPBLANKS'
offers 'TxJudge "=" "x" skip ' ''
offers 'TxField "0" 5 ' 'LEFT MIDDLE RIGHT'
offers 'TxField "0" 5 r' 'RIGHT'
offers 'TxWipe "-" ' 'ALL LEFT MIDDLE RIGHT'
offers 'TxWipe "-" m' 'MIDDLE'
offers 'TxWipe "-" MIDDLE ' ''
offers 'TxTile "-" ' ''
offers 'TxAssign "Q" TX_COMPLETION_V' 'TX_COMPLETION_VARIABLE'
offers 'TxAssign "Q" A ' '/U UPPERCASE'
offers 'TxAssign "Q" A 3 u' 'UPPERCASE'
offers 'TxAssign "Q" A UPPERCASE ' ''
offers 'TxHelp ' '/? TxAssign TxField TxJudge TxOmit TxPut TxRetain TxSwap TxTile TxWindow TxWipe'
offers 'TxHelp txw' 'TxWindow TxWipe'
offers 'TxHelp TxSwap ' '/?'
offers '/usr/bin/TxWipe "-" a' 'ALL'
[ $status = 0 ] && echo "completion checked"
exit $status
