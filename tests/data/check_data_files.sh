#!/bin/sh
# Checks files that are installed besides the programs, as they are in the source tree.
#   desktop FILE  desktop-file-validate accepts FILE without a single remark (it exits 0
#                 even after warnings and hints, so its output must be empty)
#   icons DIR     every DIR/hicolor/WxH/apps/*.png is a PNG of W by H pixels
set -eu

fail() {
    echo "$*" >&2
    exit 1
}

check_desktop() {
    command -v desktop-file-validate >/dev/null ||
        fail "desktop-file-validate not found (package desktop-file-utils)"
    report=$(desktop-file-validate "$1" 2>&1) || fail "$report"
    [ -z "$report" ] || fail "$report"
}

# A PNG starts with its 8-byte signature and the IHDR chunk: length, "IHDR", then the
# width and the height as 32-bit big-endian numbers at bytes 16 and 20.
check_icons() {
    icons=$1
    count=0
    for png in "$icons"/hicolor/*/apps/*.png; do
        [ -f "$png" ] || fail "$icons: no PNG icons under hicolor/"
        folder=$(basename "$(dirname "$(dirname "$png")")")
        head=$(od -An -tx1 -N16 "$png" | tr -d ' \n')
        [ "$head" = 89504e470d0a1a0a0000000d49484452 ] || fail "$png: not a PNG file"
        # shellcheck disable=SC2046 # the eight numbers are meant to be split into $1..$8
        set -- $(od -An -tu1 -j16 -N8 "$png")
        width=$((($1 << 24) | ($2 << 16) | ($3 << 8) | $4))
        height=$((($5 << 24) | ($6 << 16) | ($7 << 8) | $8))
        [ "${width}x$height" = "$folder" ] ||
            fail "$png: ${width}x$height pixels in the folder $folder"
        count=$((count + 1))
    done
    echo "$count icons checked"
}

case "${1-}" in
desktop) check_desktop "$2" ;;
icons) check_icons "$2" ;;
*) fail "usage: $0 desktop FILE | icons DIR" ;;
esac
