#!/bin/sh
# dist.sh BUILD_DIR DOS_DIR WINDOWS_DIR DEMO_BAT: writes into BUILD_DIR/dist/
#   txtools-dos-<version>.zip      in the layout DOS distributions install a package
#                                  in: APPINFO\TXTOOLS.LSM (the package description),
#                                  BIN\ (the DOS programs) and DOC\TXTOOLS\ (README.TXT,
#                                  DEMO.BAT)
#   txtools-windows-<version>.zip  the Windows programs, README.TXT, DEMO.BAT
# README.TXT is DOS text: the introduction of this folder, the syntax of every
# program as the built TxHelp prints it, and the licence. The version is the help
# program's in commands/programs.list, the one its banner names. The package
# description names TX_MAINTAINER as its maintainer, as the Debian package does.
set -eu
unset TX_TEXT  # README.TXT is DOS text, whatever the caller asked the programs for
build=$(cd "$1" && pwd)
dos_dir=$2 windows_dir=$3 demo=$4
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
tx_root=$source_dir
. "$tx_root/scripts/common.sh"
maintainer=${TX_MAINTAINER:-"Tx batch tools maintainers <maintainers@tx-batch-tools.invalid>"}

tx_need "make dist" zip:zip

programs=$(tx_programs | LC_ALL=C sort)
txhelp="$build/bin/TxHelp"
version=$(tx_version)
[ -n "$version" ] || { echo "dist.sh: no version of the help program in commands/programs.list" >&2; exit 1; }
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)}
[ -f "$demo" ] || { echo "dist.sh: no sample batch file $demo" >&2; exit 1; }

# DOS text: every line ended by CR LF, whether the source had LF or CR LF.
dos_text() {
    sed 's/\r$//; s/$/\r/' "$@"
}

# README.TXT: the introduction, the general help screen and every program's
# display, each without the banner line and the empty line after it, and LICENSE.
readme() {
    sed "s/@VERSION@/$version/" "$here/$1" | dos_text
    printf '\r\n'
    "$txhelp" | sed '1,2d'
    for program in $programs; do
        [ "$program" = TxHelp ] && continue
        printf '\r\n'
        "$txhelp" "$program" /? | sed '1,2d'
    done
    printf '\r\n'
    dos_text "$source_dir/LICENSE"
}

# zip_folder DIR ZIP: the folders and files of DIR with their paths in it, dated like
# the source.
zip_folder() {
    find "$1" -exec touch -d "@$epoch" {} +
    rm -f "$2"
    (cd "$1" && find . -mindepth 1 | sed 's|^\./||' | LC_ALL=C sort | TZ=UTC zip -X -q -@ "$2")
}

# The package description (a Linux Software Map entry, as DOS distributions keep it).
lsm() {
    {
        printf 'Begin3\n'
        printf 'Title:          Tx batch text tools\n'
        printf 'Version:        %s\n' "$version"
        printf 'Entered-date:   %s\n' "$(date -u -d "@$epoch" +%Y-%m-%d)"
        printf 'Description:    Text filters, a value prompt and help for batch files\n'
        printf 'Summary:        Filters that cut, pad, search, replace, compare and edit the\n'
        printf '                lines of text redirected through them; TXASSIGN asks for a\n'
        printf '                value and stores it in a variable of the batch file.\n'
        printf 'Keywords:       batch, text, filter, string, environment, prompt\n'
        printf 'Author:         the authors of the Tx batch text tools\n'
        printf 'Maintained-by:  %s\n' "$maintainer"
        printf 'Platforms:      DOS (386 or later)\n'
        printf 'Copying-policy: MIT\n'
        printf 'End\n'
    } | dos_text
}

dist="$build/dist"
mkdir -p "$dist"

stage="$dist/dos"
rm -rf "$stage"
mkdir -p "$stage/APPINFO" "$stage/BIN" "$stage/DOC/TXTOOLS"
for program in $programs; do
    name=$(printf '%s' "$program" | tr a-z A-Z).EXE
    [ -f "$dos_dir/$name" ] || { echo "dist.sh: no $dos_dir/$name (make dos)" >&2; exit 1; }
    cp "$dos_dir/$name" "$stage/BIN/$name"
done
lsm > "$stage/APPINFO/TXTOOLS.LSM"
readme README-dos.txt > "$stage/DOC/TXTOOLS/README.TXT"
dos_text "$demo" > "$stage/DOC/TXTOOLS/DEMO.BAT"
zip_folder "$stage" "$dist/txtools-dos-$version.zip"

stage="$dist/windows"
rm -rf "$stage"
mkdir -p "$stage"
for program in $programs; do
    [ -f "$windows_dir/$program.exe" ] || { echo "dist.sh: no $windows_dir/$program.exe (make windows)" >&2; exit 1; }
    cp "$windows_dir/$program.exe" "$stage/$program.exe"
done
readme README-windows.txt > "$stage/README.TXT"
dos_text "$demo" > "$stage/DEMO.BAT"
zip_folder "$stage" "$dist/txtools-windows-$version.zip"

echo "$dist/txtools-dos-$version.zip"
echo "$dist/txtools-windows-$version.zip"
