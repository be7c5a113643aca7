#!/bin/sh
# A small batch job written with the Tx programs: it cuts fields out of a DOS-text
# ledger and a settings file, builds a report and asks questions. Run as:
# sh examples/demo.sh build/bin
set -eu
BIN=$(cd "${1:-build/bin}" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
cd "$WORK"

# The input is DOS text: every line ends with CR LF.
printf '%s\r\n' \
    '2026-12-01 INVOICE-0041 paid' \
    '2026-12-07 INVOICE-0042 open' \
    '2026-12-22 INVOICE-0043 open' > ledger.txt

echo "== The day of the month of every entry (TxWindow 9 2):"
"$BIN/TxWindow" 9 2 < ledger.txt | tr -d '\r'

echo "== The entries without their dates (TxOmit 1 11):"
"$BIN/TxOmit" 1 11 < ledger.txt | tr -d '\r'

# A settings file of KEY=VALUE lines, as a DOS tool would write it.
printf '%s\r\n' \
    'Name=Ledger tool' \
    'DataDir=C:\LEDGER\DATA' \
    'Mode=Open' > settings.txt

echo "== The keys and the values of the settings (TxRetain BEFORE / AFTER \"=\"):"
"$BIN/TxRetain" BEFORE '"="' < settings.txt | tr -d '\r'
"$BIN/TxRetain" AFTER '"="' < settings.txt | tr -d '\r'

echo "== The data directory as a Unix path (TxSwap \"\$5C\" \"/\"):"
"$BIN/TxRetain" AFTER '"datadir="' IGNORECASE < settings.txt | "$BIN/TxSwap" '"$5C"' '"/"' |
    tr -d '\r' | grep .

echo "== The ledger with its invoice numbers shortened (TxSwap \"INVOICE-\" \"#\"):"
"$BIN/TxSwap" '"invoice-"' '"#"' /I < ledger.txt | tr -d '\r'

echo "== Is anything still open? (the status word, TxJudge \"=\" \"open\", tested by its exit code):"
status=0
"$BIN/TxRetain" AFTER '" "' FROM -1 < ledger.txt | "$BIN/TxJudge" '"="' '"open"' /I > /dev/null || status=$?
case $status in
0) echo "every entry is open" ;;
1) echo "nothing is open" ;;
2) echo "some entries are still open" ;;
*) echo "TxJudge failed with code $status" >&2; exit 1 ;;
esac

# A stock report from two DOS-text files of padded fields: item names and amounts.
printf '%s\r\n' '   apples   ' ' pears' 'plums    ' > names.txt
printf '%s\r\n' '12.50' '3.75' '120.00' > amounts.txt

echo "== The item names with their padding trimmed (TxWipe LEFT, then RIGHT):"
"$BIN/TxWipe" '" "' LEFT < names.txt | "$BIN/TxWipe" '" "' RIGHT > trimmed.txt
tr -d '\r' < trimmed.txt | sed 's/.*/[&]/'

echo "== The report: a centred title, ruler lines (TxTile), names dotted to 12 columns,"
echo "   amounts right-aligned in 8 (TxField) and set after the names (TxPut with a file):"
printf 'Fruit stock\r\n' | "$BIN/TxField" '" "' 20 MIDDLE > report.txt
printf 'ruler\r\n' | "$BIN/TxTile" '"="' 20 > ruler.txt
"$BIN/TxField" '"."' 12 LEFT < trimmed.txt > names12.txt
"$BIN/TxField" '" "' 8 RIGHT < amounts.txt > amounts8.txt
cat ruler.txt >> report.txt
"$BIN/TxPut" 13 amounts8.txt < names12.txt >> report.txt
cat ruler.txt >> report.txt
tr -d '\r' < report.txt

echo "== How to call TxWindow (TxHelp TxWindow /?):"
"$BIN/TxHelp" TxWindow /? | tr -d '\r' | sed 's/ *$//'

echo "== A wrong call (TxOmit 11, one number short) shows the syntax and the description:"
status=0
"$BIN/TxOmit" 11 < ledger.txt > wrong.txt || status=$?
echo "(exit code $status, no line of the ledger read)"
tr -d '\r' < wrong.txt | sed 's/ *$//'

echo "== Questions answered from a here-document (TxAssign, a function of txassign.sh):"
. "$BIN/txassign.sh"
CR=$(printf '\r') # the answers are DOS text lines too
CONFIRM=xxx INVOICE=xxxx
export CONFIRM INVOICE # their lengths limit the answers
TxAssign '"Mark an invoice as paid (yes/no)? "' CONFIRM UPPERCASE <<EOF
yes$CR
EOF
if [ "$CONFIRM" = YES ]; then
    TxAssign '"Invoice number? "' INVOICE <<EOF
0042$CR
EOF
    "$BIN/TxSwap" "\"$INVOICE open\"" "\"$INVOICE paid\"" < ledger.txt | tr -d '\r'
fi
