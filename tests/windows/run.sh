#!/bin/sh
# Runs the Windows part of the tests: the end-to-end tables and the batch-file tests
# against build/windows/ under wine's cmd, with a wine prefix of the test run's own
# (build/wine-prefix), no display and wine's diagnostics off. One persistent
# wineserver serves the whole run and is ended at its end.
#   tests/windows/run.sh BUILD_DIR JOBS             the tests
#   tests/windows/run.sh BUILD_DIR JOBS --prepare   only the check for the packages
set -eu
build=$1
jobs=${2:-2}
root=$(pwd)
tx_root=$(cd "$(dirname "$0")/../.." && pwd)
. "$tx_root/scripts/common.sh"

tx_need "the Windows tests" x86_64-w64-mingw32-g++:g++-mingw-w64-x86-64 wine:wine,wine64
[ "${3:-}" = --prepare ] && exit 0

export WINEPREFIX="$root/build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export TX_WINDOWS_BIN="$root/build/windows"
export TX_WINDOWS_TOOLS="$root/build/windows-cmake/tools"
unset DISPLAY WAYLAND_DISPLAY

if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot -i >/dev/null 2>&1
fi
wineserver -p 2>/dev/null || true  # one may run already for this prefix
trap 'wineserver -k 2>/dev/null || true' EXIT INT TERM
cd "$build"
ctest --output-on-failure -j "$jobs" -L windows
