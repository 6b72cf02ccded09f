#!/usr/bin/env bash
# Installs the build under a DESTDIR in the scratch folder, then takes it back with the
# uninstall target: no file of the install is left, nor the program's own documentation
# folder, and the folders shared with other programs stay.
# Usage: uninstall_test.sh BUILD-FOLDER SCRATCH-FOLDER
set -uo pipefail

build=$1
scratch=$2
rm -rf "$scratch"
mkdir -p "$scratch"
root=$scratch/root
manifest=$build/install_manifest.txt

fail() {
    echo "FAIL: $*"
    exit 1
}

source "$(dirname "$0")/keep_install_manifest.sh"
keep_install_manifest "$build" "$scratch"

DESTDIR=$root cmake --install "$build" --prefix /usr/local >"$scratch/install.log" 2>&1 ||
    fail "the install failed: $(tail -n 20 "$scratch/install.log")"
installed=$(find "$root" ! -type d | wc -l)
[ "$installed" -eq "$(grep -c "" "$manifest")" ] ||
    fail "the manifest lists $(grep -c "" "$manifest") files, the install made $installed"
[ -x "$root/usr/local/bin/morvex-cli" ] && [ -d "$root/usr/local/share/doc/morvex" ] ||
    fail "the install lacks morvex-cli or its documentation folder"

DESTDIR=$root cmake --build "$build" --target uninstall >"$scratch/uninstall.log" 2>&1 ||
    fail "the uninstall failed: $(tail -n 20 "$scratch/uninstall.log")"
left=$(find "$root" ! -type d)
[ -z "$left" ] || fail "the uninstall left files behind: $left"
[ ! -e "$root/usr/local/share/doc/morvex" ] || fail "the documentation folder is left"
for shared in bin share/man/man1 share/bash-completion/completions; do
    [ -d "$root/usr/local/$shared" ] || fail "the uninstall removed the shared folder $shared"
done
echo "PASS: $installed files installed and removed, with the documentation folder"
