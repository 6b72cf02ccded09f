#!/usr/bin/env bash
# Builds the Debian package from the build folder, checks its fields and content, lets
# lintian judge it, and runs morvex-cli from the unpacked package.
# Usage: deb_test.sh BUILD-FOLDER SCRATCH-FOLDER
set -uo pipefail

build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"

fail() {
    echo "FAIL: $*"
    exit 1
}
for tool in cpack dpkg-deb dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || fail "$tool is missing (packages cmake, dpkg-dev, lintian)"
done

(cd "$scratch" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch" >cpack.log 2>&1) ||
    fail "cpack could not build the package: $(tail -n 20 "$scratch/cpack.log")"
shopt -s nullglob
packages=("$scratch"/morvex_*.deb)
[ ${#packages[@]} -eq 1 ] || fail "expected one morvex_VERSION_ARCH.deb in $scratch, found: ${packages[*]-none}"
deb=${packages[0]}
echo "package: $(basename "$deb")"
[[ $(basename "$deb") =~ ^morvex_[0-9.]+_[a-z0-9]+\.deb$ ]] || fail "name $(basename "$deb")"

fields=$(dpkg-deb -f "$deb")
echo "$fields"
grep -q '^Section: electronics$' <<<"$fields" || fail "section is not electronics"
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
    ./usr/share/doc/morvex/copyright ./usr/share/doc/morvex/changelog.gz; do
    grep -qxF "$path" <<<"$content" || fail "the package lacks $path"
done
if dpkg-deb -c "$deb" | grep -q 'cap_'; then
    fail "the package must grant no capability"
fi

lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1
cat "$scratch/lintian.log"
grep -q '^E: ' "$scratch/lintian.log" && fail "lintian reports errors"

root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "cannot unpack $deb"
version=$("$root/usr/bin/morvex-cli" --version) || fail "morvex-cli --version failed"
[[ $version == "morvex-cli "* ]] || fail "morvex-cli --version said: $version"
"$root/usr/bin/morvex-cli" --help | grep -q '^Usage: morvex-cli' || fail "morvex-cli --help"
"$root/usr/bin/morvex-cli" --simulate empty >/dev/null || fail "morvex-cli --simulate empty"
echo "PASS: $(basename "$deb") builds, holds everything, passes lintian without error and runs"
