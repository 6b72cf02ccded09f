#!/usr/bin/env bash
# Builds the Debian package from the build folder twice and compares the two, checks its
# fields and content, lets lintian judge it, and runs morvex-cli from the unpacked package.
# Usage: deb_test.sh BUILD-FOLDER SCRATCH-FOLDER
set -uo pipefail

build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
source "$(dirname "$0")/keep_install_manifest.sh"
keep_install_manifest "$build" "$scratch"

fail() {
    echo "FAIL: $*"
    exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps dpkg-parsechangelog lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing (packages cmake, dpkg-dev, lintian)"
done

# build_package FOLDER: cpack in FOLDER; PACKAGE is the package's path.
build_package() {
    mkdir -p "$1"
    (cd "$1" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$1" >cpack.log 2>&1) ||
        fail "cpack could not build the package: $(tail -n 20 "$1/cpack.log")"
    local packages
    shopt -s nullglob
    packages=("$1"/morvex_*.deb)
    [ ${#packages[@]} -eq 1 ] ||
        fail "expected one morvex_VERSION-REVISION_ARCH.deb in $1, found: ${packages[*]-none}"
    PACKAGE=${packages[0]}
}

build_package "$scratch/first"
deb=$PACKAGE
echo "package: $(basename "$deb")"
[[ $(basename "$deb") =~ ^morvex_[0-9.]+-[0-9]+_[a-z0-9]+\.deb$ ]] ||
    fail "name $(basename "$deb") lacks the Debian revision"

# A second build of the same tree, a second later, gives the same bytes: every time in the
# package is the source's date, not the clock's.
sleep 1
build_package "$scratch/second"
sums=$(cd "$scratch" && sha256sum first/*.deb second/*.deb)
echo "$sums"
[ "$(awk '{ print $1 }' <<<"$sums" | sort -u | wc -l)" -eq 1 ] || fail "two builds of one tree differ"

fields=$(dpkg-deb -f "$deb")
echo "$fields"
grep -q '^Section: electronics$' <<<"$fields" || fail "section is not electronics"
version=$(sed -n 's/^Version: //p' <<<"$fields")
[[ $version =~ ^[0-9.]+-[0-9]+$ ]] || fail "version $version lacks the Debian revision"
maintainer=$(sed -n 's/^Maintainer: //p' <<<"$fields")
address='<[^@<>]+@[^@<>]+>$'
[[ $maintainer =~ $address ]] || fail "the maintainer has no address: $maintainer"
[[ $maintainer != *noreply* ]] || fail "the maintainer's address is a no-reply one: $maintainer"
depends=$(sed -n 's/^Depends: //p' <<<"$fields")
for dependency in libc6 libqt6widgets6 fonts-liberation2; do
    grep -q "$dependency" <<<"$depends" || fail "Depends lacks $dependency: $depends"
done

content=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/morvex ./usr/bin/morvex-cli \
    ./usr/share/man/man1/morvex.1.gz ./usr/share/man/man1/morvex-cli.1.gz \
    ./usr/share/bash-completion/completions/morvex-cli \
    ./usr/share/applications/morvex.desktop \
    ./usr/share/metainfo/io.github.morvex.morvex.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/morvex.svg \
    ./usr/share/icons/hicolor/48x48/apps/morvex.png \
    ./usr/share/doc/morvex/copyright ./usr/share/doc/morvex/changelog.Debian.gz; do
    grep -qxF "$path" <<<"$content" || fail "the package lacks $path"
done
if dpkg-deb -c "$deb" | grep -q 'cap_'; then
    fail "the package must grant no capability"
fi

# The changelog's newest entry: the package's version, its maintainer, and the source's
# date, which every file in the package carries.
changelog=$scratch/changelog
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/morvex/changelog.Debian.gz | gunzip >"$changelog" ||
    fail "cannot read the changelog from the package"
[ "$(dpkg-parsechangelog -l "$changelog" -S Version)" = "$version" ] ||
    fail "the changelog's version $(dpkg-parsechangelog -l "$changelog" -S Version) is not $version"
[ "$(dpkg-parsechangelog -l "$changelog" -S Maintainer)" = "$maintainer" ] ||
    fail "the changelog's maintainer is not $maintainer"
timestamp=$(dpkg-parsechangelog -l "$changelog" -S Timestamp)
echo "changelog: $version, $(dpkg-parsechangelog -l "$changelog" -S Date)"
times=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time | awk '{ print $4 " " $5 }' | sort -u)
[ "$times" = "$(date -u -d "@$timestamp" '+%Y-%m-%d %H:%M:%S')" ] ||
    fail "the files' times are not all the changelog's date: $(tr '\n' ',' <<<"$times")"

lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1
cat "$scratch/lintian.log"
grep -q '^E: ' "$scratch/lintian.log" && fail "lintian reports errors"

root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "cannot unpack $deb"
version=$("$root/usr/bin/morvex-cli" --version) || fail "morvex-cli --version failed"
[[ $version == "morvex-cli "* ]] || fail "morvex-cli --version said: $version"
"$root/usr/bin/morvex-cli" --help | grep -q '^Usage: morvex-cli' || fail "morvex-cli --help"
"$root/usr/bin/morvex-cli" --simulate empty >/dev/null || fail "morvex-cli --simulate empty"
echo "PASS: $(basename "$deb") builds the same twice, holds everything, passes lintian without error and runs"
