#!/bin/sh
# A small batch job written with the Tx programs: it takes a DOS-text listing of
# files, cuts fields out of it and reports. Run as: sh examples/demo.sh build/bin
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
