#!/bin/sh
# check_page.sh PAGE TXHELP CMD: the manual page PAGE renders without a warning
# (groff -ww; mandoc -Tlint, style messages too, where it is installed), and every
# line of what "TXHELP CMD /?" prints after its banner stands in the rendered page
# (blanks compared as single blanks, letter case ignored: the page names TxHelp as
# it is installed, the help screen as TXHELP).
set -eu
page=$1 txhelp=$2 cmd=$3
status=0
command -v groff >/dev/null 2>&1 || { echo "the page check needs groff: install the Debian package groff-base"; exit 1; }

warnings=$(groff -ww -z -man "$page" 2>&1) || { echo "groff failed on $page"; status=1; }
if [ -n "$warnings" ]; then
    echo "groff -ww -z -man $page:"; echo "$warnings"; status=1
fi
if command -v mandoc >/dev/null 2>&1; then
    if ! lint=$(mandoc -Tlint "$page" 2>&1) || [ -n "$lint" ]; then
        echo "mandoc -Tlint $page:"; echo "$lint"; status=1
    fi
fi

# The page on one line, as a user reads it: no bold or underline, one blank
# wherever the layout puts any run of white space.
rendered=$(groff -man -Tascii -rLL=3000n -P-cbou "$page" 2>/dev/null | tr -s ' \t\n' '   ')
[ -n "$rendered" ] || { echo "$page renders empty"; exit 1; }
case $rendered in
    *"COPYRIGHT Copyright 2026 the authors of the Tx batch text tools. Free software under the MIT licence"*) ;;
    *) echo "$page does not end with the copyright and the licence"; status=1 ;;
esac

"$txhelp" "$cmd" /? | tr -d '\r' | sed '1,2d; s/^Syntax: *//; s/[[:space:]]\{1,\}/ /g; s/^ //; s/ $//' |
while IFS= read -r line; do
    [ -z "$line" ] && continue
    case $rendered in
        *"$line"*) ;;
        *) if ! printf '%s\n' "$rendered" | grep -qiF -- "$line"; then
               echo "$page lacks the help line: $line"; exit 1
           fi ;;
    esac
done || status=1
exit $status
