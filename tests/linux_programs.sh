#!/bin/sh
# linux_programs.sh BIN_DIR PROGRAM...: every program of the Linux build is static,
# without the dynamic loader and without the C library, and at most 64 KiB stripped.
set -u
bin=$1
shift
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
fail() {
    echo "$*"
    failed=1
}
for program in "$@"; do
    file="$bin/$program"
    [ -x "$file" ] || { fail "$program is missing"; continue; }
    headers=$(readelf -lW "$file")
    echo "$headers" | grep -q "INTERP" && fail "$program asks for a program interpreter"
    echo "$headers" | grep -q "DYNAMIC" && fail "$program has a dynamic section"
    nm "$file" | grep -E -q "__libc_|_IO_|GLIBC" && fail "$program holds parts of the C library"
    strip -o "$scratch/$program" "$file"
    size=$(wc -c < "$scratch/$program")
    [ "$size" -le 65536 ] || fail "$program is $size bytes stripped, more than 64 KiB"
    echo "$program: $size bytes stripped"
done
exit $failed
