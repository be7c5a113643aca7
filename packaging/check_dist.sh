#!/bin/sh
# check_dist.sh BUILD_DIR: the archives that make dist wrote into BUILD_DIR/dist/,
# each unpacked into a scratch directory: the DOS one holds, in the layout of DOS
# distributions, APPINFO\TXTOOLS.LSM, every program in BIN\ and DOC\TXTOOLS\ with
# README.TXT and DEMO.BAT, all DOS text under 8.3 names; a program runs from BIN\ in
# DOSBox (headless), and so does DEMO.BAT, which writes what it writes beside the
# programs of the build; the Windows one holds every program, and a program runs
# from it under wine's cmd,
# in the wine prefix that the Windows tests use too (BUILD_DIR/wine-prefix). In both
# a wrong call finds the help program beside it.
set -eu
build=$(cd "$1" && pwd)
tx_root=$(cd "$(dirname "$0")/.." && pwd)
. "$tx_root/scripts/common.sh"
tx_need "the archive check" unzip:unzip dosbox:dosbox wine:wine,wine64

version=$(tx_version)
scratch="$build/dist-check"
status=0
fail() { echo "$*"; status=1; }

unpack() {
    [ -f "$1" ] || { echo "no archive $1 (make dist)"; exit 1; }
    rm -rf "$2"
    mkdir -p "$2"
    unzip -q "$1" -d "$2"
}

# Every line of the file ends with CR LF, and no LF stands alone.
dos_text() {
    [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "$1 does not end with CR LF"
    lf=$(tr -cd '\n' < "$1" | wc -c)
    crlf=$(grep -c "$(printf '\r')$" "$1" || true)
    [ "$lf" = "$crlf" ] || fail "$1: $lf lines, $crlf of them ended by CR LF"
}

# README.TXT ends with the licence, LICENSE of the source tree in DOS text.
licensed() {
    tr -d '\r' < "$1" | tail -n "$(wc -l < "$tx_root/LICENSE")" | cmp -s - "$tx_root/LICENSE" || fail "$1 does not end with LICENSE"
}

# The same small job on both systems, in the folder of the programs (DIR, or DIR\BIN
# with the DOS layout): a filter on a file, and a wrong call.
job() {
    printf '2026-12-22 report\r\n' > "$1/IN.TXT"
    printf '@ECHO OFF\r\n%bTXWINDOW 6 2 < IN.TXT > OUT.TXT\r\nTXOMIT > HELP.TXT\r\nECHO done> DONE.TXT\r\n' \
        "${2:+CD $2\r\n}" > "$1/T.BAT"
}
results() {
    [ -f "$1/DONE.TXT" ] || { fail "$2: the batch file did not finish"; return; }
    [ "$(od -An -c "$1/OUT.TXT" | tr -s ' ')" = " 1 2 \r \n" ] ||
        fail "$2: TXWINDOW 6 2 gave: $(od -An -c "$1/OUT.TXT")"
    tr -d '\r' < "$1/HELP.TXT" | grep -q '^characters starting at position <StartPos>\. *$' ||
        fail "$2: TXOMIT without parameters shows no description"
}

# The names an archive holds, as ls lists them.
listing() {
    LC_ALL=C sort | tr '\n' ' '
}

# DOS.
dir="$scratch/dos"
unpack "$build/dist/txtools-dos-$version.zip" "$dir"
names=$(cd "$dir" && find . -mindepth 1 | sed 's|^\./||' | listing)
dos_programs=$(tx_programs | tr a-z A-Z)
expected=$({ printf 'APPINFO\nAPPINFO/TXTOOLS.LSM\nBIN\nDOC\nDOC/TXTOOLS\nDOC/TXTOOLS/DEMO.BAT\n'
             printf 'DOC/TXTOOLS/README.TXT\n'; for p in $dos_programs; do printf 'BIN/%s.EXE\n' "$p"; done; } | listing)
[ "$names" = "$expected" ] || fail "DOS archive holds: $names"
for f in "$dir"/BIN/*; do
    [ "$(head -c 2 "$f")" = MZ ] || fail "$f is no DOS program"
done
for f in "$dir"/APPINFO/TXTOOLS.LSM "$dir"/DOC/TXTOOLS/*; do dos_text "$f"; done
lsm="$dir/APPINFO/TXTOOLS.LSM"
[ "$(head -n 1 "$lsm")" = "$(printf 'Begin3\r')" ] && [ "$(tail -n 1 "$lsm")" = "$(printf 'End\r')" ] ||
    fail "$lsm is not one Begin3 ... End entry"
for field in "Title:          Tx batch text tools" "Version:        $version" "Copying-policy: MIT" \
    "Platforms:      DOS (386 or later)"; do
    grep -qxF "$field$(printf '\r')" "$lsm" || fail "$lsm lacks: $field"
done
for field in Entered-date Description Keywords Author Maintained-by; do
    grep -q "^$field: *[^ ]" "$lsm" || fail "$lsm lacks its $field"
done
grep -q '^  TxSwap   <SearchStr|FileName1> <ReplaceStr|FileName2> \[IGNORECASE|/I\]' "$dir/DOC/TXTOOLS/README.TXT" ||
    fail "README.TXT lacks the syntax of TxSwap"
licensed "$dir/DOC/TXTOOLS/README.TXT"
job "$dir/BIN" BIN
mv "$dir/BIN/T.BAT" "$dir/T.BAT"
sh "$tx_root/platform/dos/dosbox.sh" "$dir" T.BAT 60 || fail "DOSBox failed or was stopped (see $dir/DOSBOX.LOG)"
results "$dir/BIN" DOS
# The demo run from BIN\ writes there what it writes beside the programs of the build.
reference="$scratch/demo"
rm -rf "$reference"
mkdir -p "$reference"
for p in $dos_programs; do cp "$dir/BIN/$p.EXE" "$reference/"; done
cp "$dir/DOC/TXTOOLS/DEMO.BAT" "$reference/DEMO.BAT"
sh "$tx_root/platform/dos/dosbox.sh" "$reference" DEMO.BAT 60 || fail "DOSBox failed on the demo beside the programs"
printf '@ECHO OFF\r\nCD BIN\r\nCALL ..\\DOC\\TXTOOLS\\DEMO.BAT\r\nCD ..\r\nECHO done> DEMO.END\r\n' > "$dir/D.BAT"
sh "$tx_root/platform/dos/dosbox.sh" "$dir" D.BAT 60 || fail "DOSBox failed or was stopped on the demo"
[ -f "$dir/DEMO.END" ] || fail "the demo from BIN\\ did not finish"
cmp -s "$dir/BIN/DEMO.OUT" "$reference/DEMO.OUT" && [ -s "$reference/DEMO.OUT" ] ||
    fail "DEMO.BAT from BIN\\ wrote another DEMO.OUT than beside the programs"

# Windows.
dir="$scratch/windows"
unpack "$build/dist/txtools-windows-$version.zip" "$dir"
names=$(cd "$dir" && LC_ALL=C ls | tr '\n' ' ')
expected=$({ printf 'DEMO.BAT\nREADME.TXT\n'; tx_programs | sed 's/$/.exe/'; } | listing)
[ "$names" = "$expected" ] || fail "Windows archive holds: $names"
dos_text "$dir/README.TXT"
dos_text "$dir/DEMO.BAT"
licensed "$dir/README.TXT"
job "$dir"
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    timeout -k 5 120 wineboot -i >/dev/null 2>&1 || fail "wineboot failed"
fi
(cd "$dir" && timeout -k 5 60 wine cmd /c T.BAT >"$scratch/wine.log" 2>&1) ||
    fail "wine cmd failed or was stopped (see $scratch/wine.log)"
results "$dir" Windows

[ $status = 0 ] && echo "archives of $version checked: DOS under DOSBox, Windows under wine"
exit $status
