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

missing=""
command -v x86_64-w64-mingw32-g++ >/dev/null 2>&1 || missing="$missing g++-mingw-w64-x86-64"
command -v wine >/dev/null 2>&1 || missing="$missing wine wine64"
if [ -n "$missing" ]; then
    if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
        echo "installing$missing" >&2
        export DEBIAN_FRONTEND=noninteractive
        apt-get install -y -q $missing >/dev/null ||
            { apt-get update -q >/dev/null && apt-get install -y -q $missing >/dev/null; }
    else
        echo "the Windows tests need the Debian packages$missing (apt-get install$missing)" >&2
        exit 1
    fi
fi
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
