#!/usr/bin/env bash
# The Windows program under Wine drives the simulated board exactly as the Linux program
# does: for every chip type, empty, write, read and compare give byte-identical traces,
# texts and exit statuses, and the chip files agree.
# Usage: linux_and_wine_traces.sh LINUX_CLI WINDOWS_CLI_EXE WINE
set -uo pipefail
linux_cli=$1
windows_cli=$2
wine=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# An image with every byte value, 0x0A and 0x1A among them, 256 bytes a round.
for ((n = 0; n < 256; n++)); do printf "\\x$(printf %02x $(((n * 7 + 3) % 256)))"; done >"$work/round"
for _ in {1..256}; do cat "$work/round"; done >"$work/64k"

# run SYSTEM ARGS...: in $work/SYSTEM, with the exit status and the texts kept.
run() {
    local system=$1
    shift
    local program=("$linux_cli")
    [ "$system" = windows ] && program=("$wine" "$windows_cli")
    (cd "$work/$system" && "${program[@]}" "$@" </dev/null >out 2>err; echo $? >status)
}

echo "chip     command  accesses  trace"
for type in 27C64 27C128 27C256 27C512; do
    case $type in
        27C64) bytes=8192 ;; 27C128) bytes=16384 ;; 27C256) bytes=32768 ;; 27C512) bytes=65536 ;;
    esac
    for system in linux windows; do
        rm -rf "${work:?}/$system"
        mkdir "$work/$system"
        head -c $((bytes - 5)) "$work/64k" >"$work/$system/image.bin"
    done
    for command in empty "write image.bin" "read back.bin" "compare image.bin"; do
        for system in linux windows; do
            # shellcheck disable=SC2086
            run $system --simulate=$type --sim-chip=chip.bin --trace=trace.txt $command
        done
        for file in status out err trace.txt chip.bin; do
            # A file that neither run wrote (the chip file of an unchanged chip) agrees too.
            [ ! -e "$work/linux/$file" ] && [ ! -e "$work/windows/$file" ] && continue
            cmp -s "$work/linux/$file" "$work/windows/$file" ||
                fail "$type $command: $file differs between Linux and Wine"
        done
        printf '%-8s %-8s %9s  %s\n' "$type" "${command%% *}" \
            "$(wc -l <"$work/linux/trace.txt")" \
            "$(cmp -s "$work/linux/trace.txt" "$work/windows/trace.txt" && echo identical || echo DIFFERENT)"
    done
    cmp -s "$work/windows/back.bin" "$work/linux/back.bin" || fail "$type: the reads differ"
    [ "$(cat "$work/windows/status")" = 0 ] || fail "$type compare: status $(cat "$work/windows/status")"
done

[ $status -eq 0 ] && echo "PASS: Linux and Wine agree on every chip type"
exit $status
