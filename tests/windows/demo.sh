#!/bin/sh
# examples/DEMO.BAT under wine's cmd: the very batch file that make demo-dos runs in
# DOSBox, unchanged, in a fresh directory beside copies of the programs.
#   sh tests/windows/demo.sh run       runs it and shows the DEMO.OUT it wrote
#   sh tests/windows/demo.sh compare   runs it under wine and in DOSBox: the files it
#                                      writes must be the same bytes on both systems
# compare ends with 77 (skipped) when the DOS programs or DOSBox are not there.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
mode=${1:-run}
demo=${TX_DEMO_BAT:-$root/examples/DEMO.BAT}
win=${TX_WINDOWS_BIN:-$root/build/windows}
dos=${TX_DOS_BIN:-$root/build/dos}
dosbox_run=${TX_DOSBOX_SCRIPT:-$root/platform/dos/dosbox.sh}
export WINEPREFIX="${WINEPREFIX:-$root/build/wine-prefix}"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY

skip() {
    echo "$1" >&2
    [ "$mode" = compare ] && exit 77
    exit 1
}
[ -f "$demo" ] || skip "there is no $demo"
[ -f "$win/TxOmit.exe" ] || skip "the Windows programs are not built: make windows"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The files DEMO.BAT leaves in dir, without the programs, the batch file itself and
# DOSBox's log.
leave_results() {
    for f in "$1"/*; do
        case $(basename "$f" | tr '[:lower:]' '[:upper:]') in
            *.EXE | DEMO.BAT | DOSBOX.LOG) rm -f "$f" ;;
        esac
    done
}

mkdir "$work/windows"
cp "$win"/*.exe "$demo" "$work/windows/"
(cd "$work/windows" && timeout -k 5 120 wine cmd /c DEMO.BAT </dev/null >/dev/null 2>&1) ||
    { echo "wine's cmd did not run DEMO.BAT" >&2; exit 1; }
leave_results "$work/windows"

if [ "$mode" = run ]; then
    tr -d '\r' < "$work/windows/DEMO.OUT"
    exit 0
fi

[ -f "$dos/TXOMIT.EXE" ] || skip "the DOS programs are not built (make dos): nothing to compare with"
[ -f "$dosbox_run" ] && command -v dosbox >/dev/null ||
    skip "DOSBox or $dosbox_run is missing: nothing to compare with"
mkdir "$work/dos"
cp "$dos"/*.EXE "$demo" "$work/dos/"
sh "$dosbox_run" "$work/dos" DEMO.BAT 120
leave_results "$work/dos"

(cd "$work/windows" && ls) > "$work/windows.list"
(cd "$work/dos" && ls) > "$work/dos.list"
if ! cmp -s "$work/windows.list" "$work/dos.list"; then
    echo "DEMO.BAT wrote other files under wine than in DOSBox:" >&2
    diff "$work/windows.list" "$work/dos.list" >&2 || true
    exit 1
fi
status=0
for f in $(cat "$work/windows.list"); do
    if ! cmp -s "$work/windows/$f" "$work/dos/$f"; then
        echo "$f differs (under wine, then in DOSBox):" >&2
        od -c "$work/windows/$f" > "$work/w.od"
        od -c "$work/dos/$f" > "$work/d.od"
        diff "$work/w.od" "$work/d.od" | head -20 >&2 || true
        status=1
    fi
done
[ $status = 0 ] && echo "DEMO.BAT wrote the same bytes under wine and in DOSBox: $(tr '\n' ' ' < "$work/windows.list")"
exit $status
