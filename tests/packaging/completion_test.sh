#!/usr/bin/env bash
# Runs morvex-cli's bash completion as bash would for a few command lines and checks what
# it offers. Usage: completion_test.sh COMPLETION-FILE
set -uo pipefail

completion=$1
for framework in /usr/share/bash-completion/bash_completion /etc/bash_completion; do
    if [ -r "$framework" ]; then
        # shellcheck source=/dev/null
        source "$framework"
        break
    fi
done
if ! declare -F _init_completion >/dev/null; then
    echo "FAIL: bash-completion is not installed (Debian package bash-completion)"
    exit 1
fi
# shellcheck source=/dev/null
source "$completion"

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
touch "$folder/image.bin" "$folder/image.hex" "$folder/other.s19"

failures=0
# expect "COMMAND LINE" "EXPECTED OFFERS": the line is completed at its end.
expect() {
    local line=$1 expected=$2
    COMP_LINE=$line
    COMP_POINT=${#line}
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _morvex_cli morvex-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local offered
    offered=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ')
    offered=${offered% }
    if [ "$offered" != "$expected" ]; then
        echo "FAIL: '$line' offers '$offered', expected '$expected'"
        failures=$((failures + 1))
    fi
}

expect "morvex-cli " "compare empty read sum timing write"
expect "morvex-cli --simulate co" "compare"
expect "morvex-cli --simulate=27C" "27C128 27C256 27C512 27C64"
expect "morvex-cli --ty" "--type"
expect "morvex-cli --type 27C2" "27C256"
expect "morvex-cli --type=27C1" "27C128"
expect "morvex-cli -t 27c5" ""
expect "morvex-cli -t 272" "27256"
expect "morvex-cli --split=4" "4:0 4:1 4:2 4:3"
expect "morvex-cli --of" "--offset="
expect "morvex-cli --offset -0xe000 write $folder/image.h" "$folder/image.hex"
expect "morvex-cli --port=" "lpt1 lpt2"
expect "morvex-cli -f " "ihex raw srec"
expect "morvex-cli --format=s" "srec"
expect "morvex-cli --simulate=27C64 write $folder/image." "$folder/image.bin $folder/image.hex"
expect "morvex-cli -t 27C256 compare $folder/oth" "$folder/other.s19"
expect "morvex-cli empty " ""
expect "morvex-cli --simulate ti" "timing"
expect "morvex-cli timing " ""
expect "morvex-cli --max-p" "--max-pulses="
expect "morvex-cli --pulse" "--pulse-delay="
expect "morvex-cli --rep" "--repeat"
expect "morvex-cli --fi" "--fill="
expect "morvex-cli --sim-fault=d" "disturb:"
expect "morvex-cli --pulse-delay 33 --fill 0xff write $folder/image.h" "$folder/image.hex"

if [ "$failures" -ne 0 ]; then
    exit 1
fi
echo "PASS: every completion offered what it should"
