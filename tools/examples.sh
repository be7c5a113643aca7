#!/bin/sh
# examples.sh readme BIN README: runs every shell session of README and compares what
# it prints with what the README shows, in a fresh directory where bin stands for BIN.
# examples.sh man BIN PAGE...: the same for the sessions of each manual page (its .EX
# blocks), with BIN first on PATH.
# examples.sh installed BUILD_DIR: cmake --install of BUILD_DIR into a scratch prefix,
# and the sessions of every page installed there, run with the programs installed
# beside them.
#
# A session is a block whose first line begins with "$ ": in README a ```sh block (in
# a list too, its indent taken away), in a page an .EX block. Each "$ " line is a command ("> " lines go on with it), the other
# lines are the output, of all its commands in order, standard error included. A
# terminal shows a CR LF as a line end, and so the comparison takes it.
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
kind=$1
if [ "$kind" = installed ]; then
    prefix="$work/installed-prefix"
    cmake --install "$2" --prefix "$prefix" >/dev/null
    set -- man "$prefix/bin" "$prefix"/share/man/man1/Tx*.1
    kind=man
fi
bin=$(cd "$2" && pwd)
shift 2

# The sessions of a document, in DIR/N.sh and DIR/N.out.
sessions() {
    awk -v dir="$2" -v kind="$kind" '
        function unroff(s) {
            gsub(/\\\(aq/, "\047", s); gsub(/\\\(dq/, "\"", s); gsub(/\\-/, "-", s)
            gsub(/\\&/, "", s); gsub(/\\e/, "\\", s)
            return s
        }
        function begin(s) { inside = 1; session = 0; lines = 0; match(s, /^ */); indent = RLENGTH }
        function line(s) {
            if (lines++ == 0) {
                if (s !~ /^\$ /) { session = -1; return }
                n++; session = n
            }
            if (session < 0) return
            if (s ~ /^\$ /) print substr(s, 3) > (dir "/" session ".sh")
            else if (s ~ /^> /) print substr(s, 3) > (dir "/" session ".sh")
            else print s > (dir "/" session ".out")
            if (s !~ /^[$>] /) seen[session] = 1
        }
        function end() {
            inside = 0
            if (session > 0 && !(session in seen)) printf "" > (dir "/" session ".out")
        }
        kind == "readme" && /^ *```sh$/ { begin($0); next }
        kind == "readme" && inside && /^ *```$/ { end(); next }
        kind == "man" && /^\.EX$/ { begin(""); next }
        kind == "man" && inside && /^\.EE$/ { end(); next }
        inside { line(kind == "man" ? unroff($0) : substr($0, indent + 1)) }
    ' "$1"
}

check() {  # DOCUMENT
    dir="$work/$(basename "$1")"
    mkdir -p "$dir/sessions"
    sessions "$1" "$dir/sessions"
    count=0
    for script in "$dir"/sessions/*.sh; do
        [ -f "$script" ] || continue
        count=$((count + 1))
        n=$(basename "$script" .sh)
        run="$dir/run$n"
        mkdir -p "$run"
        if [ "$kind" = readme ]; then
            ln -s "$bin" "$run/bin"
            (cd "$run" && sh "$script") > "$dir/$n.got" 2>&1 < /dev/null || true
        else
            (cd "$run" && PATH="$bin:$PATH" sh "$script") > "$dir/$n.got" 2>&1 < /dev/null || true
        fi
        sed 's/\r$//' "$dir/$n.got" > "$dir/$n.shown"
        if ! cmp -s "$dir/$n.shown" "$dir/sessions/$n.out"; then
            echo "$1: session $n does not print what the document shows:"
            sed 's/^/    $ /' "$script"
            diff -u "$dir/sessions/$n.out" "$dir/$n.shown" | sed 's/^/    /' || true
            status=1
        fi
    done
    [ "$count" -gt 0 ] || { echo "$1: no session found"; status=1; }
    echo "$1: $count sessions run"
}

case $kind in
    readme | man) for doc in "$@"; do check "$doc"; done ;;
    *) echo "usage: examples.sh readme|man BIN DOCUMENT... | installed BUILD_DIR" >&2; exit 2 ;;
esac
exit $status
