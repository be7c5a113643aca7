#!/bin/sh
# check_deb.sh BUILD_DIR: the Debian package that make deb wrote into BUILD_DIR,
# unpacked into a scratch directory, holds static programs that run from there,
# txassign.sh and manual pages that man renders without a warning.
set -eu
build=$(cd "$1" && pwd)
tx_root=$(cd "$(dirname "$0")/.." && pwd)
. "$tx_root/scripts/common.sh"
version=$(tx_version)
deb="$build/tx-batch-tools_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { echo "no package $deb"; exit 1; }
fail() { echo "$deb: $*"; exit 1; }

[ "$(dpkg-deb -f "$deb" Package)" = tx-batch-tools ] || fail "wrong Package field"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "wrong Version field"
[ -z "$(dpkg-deb -f "$deb" Depends Pre-Depends)" ] || fail "depends on $(dpkg-deb -f "$deb" Depends)"

root="$build/deb-check"
rm -rf "$root"
mkdir -p "$root"
dpkg-deb -x "$deb" "$root"
bin="$root/usr/bin"
man1="$root/usr/share/man/man1"

description=$(dpkg-deb -f "$deb" Description)
for program in $(tx_programs); do
    [ -x "$bin/$program" ] || fail "no program $program"
    case $description in
        *"$program"*) ;;
        *) fail "the Description does not name $program" ;;
    esac
    # Static: no program interpreter, so nothing beyond the kernel is needed.
    if readelf -l "$bin/$program" | grep -q INTERP; then fail "$program is linked dynamically"; fi
    [ -f "$man1/$program.1.gz" ] || fail "no manual page $program.1.gz"
    cmp -s "$root/usr/share/bash-completion/completions/$program" "$build/completion.bash" ||
        fail "no bash completion for $program"
done
[ -f "$bin/txassign.sh" ] || fail "no txassign.sh"
copyright="$root/usr/share/doc/tx-batch-tools/copyright"
grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' "$copyright" &&
    grep -q '^License: Expat$' "$copyright" || fail "the copyright file names no licence in the machine-readable format"
grep -q "exec '/usr/bin/TxAssign' " "$bin/txassign.sh" || fail "txassign.sh does not run /usr/bin/TxAssign"
[ "$(readlink "$man1/txassign.sh.1.gz")" = TxAssign.1.gz ] || fail "txassign.sh.1.gz is not a link to TxAssign.1.gz"
gzip -dc "$man1/TxAssign.1.gz" | grep -q '^\$ \. /usr/bin/txassign\.sh$' ||
    fail "TxAssign.1.gz does not source /usr/bin/txassign.sh in its example"

# A program runs from the unpacked tree, and a wrong call finds TxHelp beside it.
out=$(printf '2026-12-22 report\r\n' | "$bin/TxWindow" 6 2 | od -An -c | tr -s ' ')
[ "$out" = " 1 2 \r \n" ] || fail "TxWindow 6 2 gave: $out"
"$bin/TxOmit" | tr -d '\r' | grep -q '^characters starting at position <StartPos>\. *$' ||
    fail "TxOmit without parameters shows no description"

# The pages render, compressed and through the link.
for page in TxSwap.1.gz txassign.sh.1.gz; do
    text=$(LC_ALL=C MANWIDTH=80 MANPAGER=cat man -l "$man1/$page" 2>"$root/man.err") ||
        fail "man -l $page failed"
    [ ! -s "$root/man.err" ] || fail "man -l $page: $(cat "$root/man.err")"
    case $page in
        TxSwap*) expect='TXSWAP(1)' ;;
        *) expect='TXASSIGN(1)' ;;
    esac
    case $text in
        "$expect"*) ;;
        *) fail "man -l $page does not show $expect" ;;
    esac
done
echo "$deb: contents, programs and pages checked"
