#!/usr/bin/env bash
# Ctrl+C ends the Windows program's operations and waits as SIGINT ends the Linux one's:
# Wine turns SIGINT into the console's Ctrl+C event. Each case holds the program where it
# must be stopped (on a FIFO that the test reads, or one that nobody writes) and sends the
# signal only once the program is seen to be there: status 130, the control lines idle,
# nothing half-written left behind. Also: a compare does not write back the unchanged chip.
# Usage: wine_ctrl_c.sh WINDOWS_CLI_EXE WINE
set -uo pipefail
cli=$1
wine=$2
work=$(mktemp -d)
trap 'exec 3>&- 4<&- 5<&-; rm -rf "$work"' EXIT
cd "$work" || exit 1
status=0
fail() {
    echo "FAIL: $*"
    status=1
}
# The last transaction writes CTRL_IDLE (3) to the control nibble, port 6 of expander B.
idle=$'W 378 03\nW 37A 0D\nW 378 02\nW 37A 08\nW 378 03\nW 378 07'

# wait_for TEST...: up to a minute until the test holds (Wine's first start is slow).
wait_for() {
    for _ in $(seq 6000); do
        "$@" && return 0
        sleep 0.01
    done
    return 1
}

# running PID: whether the program has not ended yet (an ended one stays as a zombie until
# it is waited for).
running() {
    [ -e "/proc/$1/status" ] && ! grep -q '^State:.*zombie' "/proc/$1/status"
}

# ended PID: waits for the program, which a stop must end: one that is still there after a
# minute is killed (status 137), so that no Wine program outlives the test.
ended() {
    wait_for eval "! running $1"
    kill -KILL "$1" 2>/dev/null
    wait "$1"
}

# stopped CASE PID: sends Ctrl+C and checks the status and the stop line.
stopped() {
    kill -INT "$2"
    ended "$2"
    local code=$?
    [ $code = 130 ] || fail "$1: status $code, not 130: $(cat err)"
    grep -q '^morvex-cli: Ctrl+C: stopped at address [0-9a-f]*, control lines idle$' err ||
        fail "$1: $(cat err)"
    echo "$1: status $code, $(tail -n 1 err)"
}

# 1. During a read. The trace goes to a FIFO that this test reads: once it has read the
# first 20,000 bytes, it reads no more, so the program waits in the middle of the read
# (of a 27C512, 2.9 million accesses) when the signal goes, and until the test drains the
# FIFO after it.
mkfifo trace.fifo
exec 3<>trace.fifo
"$wine" "$cli" --simulate --trace=trace.fifo read back.bin </dev/null >out 2>err &
pid=$!
exec 4<trace.fifo
head -c 20000 <&4 >trace.txt
# The program has opened the FIFO: the test's own writing end goes, so that the FIFO ends
# with the program.
exec 3>&-
kill -INT $pid
cat <&4 >>trace.txt
exec 4<&-
ended $pid
code=$?
[ $code = 130 ] || fail "read: status $code, not 130: $(cat err)"
grep -q '^morvex-cli: Ctrl+C: stopped at address [0-9a-f]*, control lines idle$' err ||
    fail "read: $(cat err)"
[ "$(tail -n 6 trace.txt)" = "$idle" ] || fail "read: the trace ends $(tail -n 6 trace.txt)"
[ ! -e back.bin ] || fail "read: a stopped read saved its image"
echo "Ctrl+C during a read: status $code, $(cat err)"

# 2. While standard input is awaited: a FIFO nobody writes to. The trace file is there
# once the program's handler is (it is installed first, the trace made when the board
# is), and the image is read after that.
mkfifo silent.fifo
exec 5<>silent.fifo
rm -f trace.txt
"$wine" "$cli" --simulate --trace=trace.txt write - <silent.fifo >out 2>err &
pid=$!
wait_for test -e trace.txt || fail "write -: no trace file"
stopped "Ctrl+C while standard input is awaited" $pid
grep -q '^morvex-cli: cannot read standard input: ' err || fail "write -: $(cat err)"
[ "$(tail -n 6 trace.txt)" = "$idle" ] || fail "write -: the trace ends $(tail -n 6 trace.txt)"

# 3. While write --repeat awaits the answer for the next chip.
head -c 8192 /dev/urandom >image.bin
"$wine" "$cli" --simulate=27C64 --sim-chip=chip.bin write --repeat image.bin \
    <silent.fifo >out 2>err &
pid=$!
wait_for grep -q 'insert the next chip' err || fail "write --repeat: no question: $(cat err)"
stopped "Ctrl+C while the next chip is awaited" $pid
cmp -s chip.bin image.bin || fail "write --repeat: the programmed chip was not kept"
exec 5<&-

# 4. A compare changes nothing: the chip file is not written again.
touch -d '2001-02-03 04:05:06' chip.bin
"$wine" "$cli" --simulate=27C64 --sim-chip=chip.bin compare image.bin </dev/null >out 2>err ||
    fail "compare: $(cat err)"
[ "$(stat -c %Y chip.bin)" = "$(date -d '2001-02-03 04:05:06' +%s)" ] ||
    fail "compare: the unchanged chip file was written again"

[ $status -eq 0 ] && echo "PASS: Ctrl+C ends a read and the waits for input; an unchanged chip stays"
exit $status
