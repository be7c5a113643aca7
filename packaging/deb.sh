#!/bin/sh
# deb.sh BUILD_DIR: builds BUILD_DIR/tx-batch-tools_<version>_<arch>.deb from the
# programs, txassign.sh and the manual pages of BUILD_DIR, installed under /usr.
# The version is the help program's in commands/programs.list, the one its banner
# names. The programs are static: the package depends on nothing.
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(dirname "$here")
tx_root=$source_dir
. "$tx_root/scripts/common.sh"
name=tx-batch-tools
maintainer=${TX_MAINTAINER:-"Tx batch tools maintainers <maintainers@tx-batch-tools.invalid>"}

tx_need "make deb" dpkg-deb:dpkg dpkg:dpkg strip:binutils gzip:gzip md5sum:coreutils

version=$(tx_version)
[ -n "$version" ] || { echo "deb.sh: no version of the help program in commands/programs.list" >&2; exit 1; }
arch=$(dpkg --print-architecture)

# The date of the package: SOURCE_DATE_EPOCH, else the last commit's, else now.
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || date +%s)}
changelog_date=$(LC_ALL=C date -u -d "@$epoch" -R)

root="$build/deb-root"
rm -rf "$root"
umask 022
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

bin="$root/usr/bin"
man1="$root/usr/share/man/man1"
doc="$root/usr/share/doc/$name"
for program in "$bin"/Tx*; do
    strip --strip-all --remove-section=.comment --remove-section=.note "$program"
done
chmod 0755 "$bin"/Tx*
# The pages compressed as Debian keeps them; links point at the compressed page.
for page in "$man1"/*.1; do
    if [ -L "$page" ]; then
        target=$(readlink "$page")
        rm "$page"
        ln -s "$target.gz" "$page.gz"
    else
        gzip -9n "$page"
    fi
done

mkdir -p "$doc"
cp "$here/copyright" "$doc/copyright"
mkdir -p "$root/usr/share/lintian/overrides"
cp "$here/lintian-overrides" "$root/usr/share/lintian/overrides/$name"
{
    printf '%s (%s) unstable; urgency=medium\n\n' "$name" "$version"
    printf '  * Built from the source tree of the Tx batch text tools.\n\n'
    printf ' -- %s  %s\n' "$maintainer" "$changelog_date"
} > "$doc/changelog"
gzip -9n "$doc/changelog"

find "$root" -exec touch -h -d "@$epoch" {} +
mkdir -p "$root/DEBIAN"
(cd "$root" && find usr -type f | LC_ALL=C sort | xargs md5sum) > "$root/DEBIAN/md5sums"
size=$(du -sk --exclude=DEBIAN "$root" | cut -f1)
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SIZE@/$size/" \
    -e "s/@MAINTAINER@/$maintainer/" "$here/control.in" > "$root/DEBIAN/control"
chmod 0644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"

deb="$build/${name}_${version}_${arch}.deb"
SOURCE_DATE_EPOCH=$epoch dpkg-deb --root-owner-group -Zxz -z3 --build "$root" "$deb" >/dev/null
echo "$deb"
