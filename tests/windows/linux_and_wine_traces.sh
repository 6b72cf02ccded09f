#!/usr/bin/env bash
# The Windows program under Wine drives the simulated board exactly as the Linux program
# does: for every chip type, empty, write, read and compare give byte-identical traces,
# texts and exit statuses, and the chip files agree. Then Ctrl+C during a read: Wine turns
# SIGINT into the console's Ctrl+C event, and the program stops with the idle nibble last
# and status 130.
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

# Ctrl+C once the read is under way. Under Wine a whole read takes well under a second, so
# the signal goes as soon as the trace shows the read loop; a read that still got to its
# end first is tried again.
rm -rf "${work:?}/windows"
mkdir "$work/windows"
cd "$work/windows" || exit 1
for attempt in 1 2 3; do
    rm -f trace.txt back.bin
    "$wine" "$windows_cli" --simulate --trace=trace.txt read back.bin </dev/null >out 2>err &
    pid=$!
    for _ in $(seq 3000); do
        [ "$(stat -c %s trace.txt 2>/dev/null || echo 0)" -gt 20000 ] && break
        sleep 0.01
    done
    kill -INT $pid
    wait $pid
    code=$?
    [ $code = 0 ] || break
    echo "attempt $attempt: the read ended before Ctrl+C arrived"
done
[ $code = 130 ] || fail "Ctrl+C: status $code, not 130"
grep -q '^morvex-cli: Ctrl+C: stopped at address [0-9a-f]*, control lines idle$' err ||
    fail "Ctrl+C: $(cat err)"
# The last transaction writes CTRL_IDLE (3) to the control nibble, port 6 of expander B.
idle=$'W 378 03\nW 37A 0D\nW 378 02\nW 37A 08\nW 378 03\nW 378 07'
[ "$(tail -n 6 trace.txt)" = "$idle" ] || fail "Ctrl+C: the trace ends $(tail -n 6 trace.txt)"
[ ! -e back.bin ] || fail "Ctrl+C: a stopped read saved its image"
echo "Ctrl+C during a read: status $code, $(cat err)"

[ $status -eq 0 ] && echo "PASS: Linux and Wine agree on every chip type; Ctrl+C stops at idle"
exit $status
