# Compares a window of device-side accesses (the input) with what should be there: first
# the writes with which ppdev's claim restores each claimed port's control register (two
# each, 0x0C), then the program's trace with its logical ports (0x378.., 0x278..) moved to
# the physical bases. Prints one line:
#   match DEVICE CLAIM TRACED
#   differ DEVICE CLAIM TRACED text of the first difference
#
#   awk -v trace=FILE -v claims="37A 27A" -v lpt1=378 -v lpt2=278 -f compare_accesses.awk WINDOW

function hex(text,    i, n) {
    n = 0
    for (i = 1; i <= length(text); i++) {
        n = n * 16 + index("0123456789ABCDEF", substr(text, i, 1)) - 1
    }
    return n
}

function physical(port,    n) {
    if (!(port in mapped)) {
        n = hex(port)
        if (n >= 888 && n < 896) {
            mapped[port] = sprintf("%X", n - 888 + hex(lpt1))
        } else if (n >= 632 && n < 640) {
            mapped[port] = sprintf("%X", n - 632 + hex(lpt2))
        } else {
            mapped[port] = "?" port
        }
    }
    return mapped[port]
}

function report(text) {
    if (difference == "") {
        difference = text
    }
}

BEGIN {
    claimCount = 0
    n = split(claims, claimed, " ")
    for (i = 1; i <= n; i++) {
        expected[++claimCount] = "W " claimed[i] " 0C"
        expected[++claimCount] = "W " claimed[i] " 0C"
    }
    traced = 0
    traceEnded = 0
}

{
    device = NR
    if (NR <= claimCount) {
        want = expected[NR]
        what = "claim write " NR
    } else if (!traceEnded && (getline line < trace) > 0) {
        traced++
        split(line, field, " ")
        want = field[1] " " physical(field[2]) " " field[3]
        what = "trace line " traced " (" line ")"
    } else {
        traceEnded = 1
        report(sprintf("the device saw more: access %d is %s, after all %d claim writes and %d traced accesses", NR, $0, claimCount, traced))
        next
    }
    if ($0 != want && difference == "") {
        report(sprintf("access %d differs: the device saw %s where %s expects %s", NR, $0, what, want))
    }
}

END {
    if (device + 0 < claimCount) {
        report(sprintf("the device saw %d accesses, fewer than the %d claim writes", device + 0, claimCount))
    }
    while (!traceEnded && (getline line < trace) > 0) {
        traced++
        if (device + 0 >= claimCount) {
            report(sprintf("the device saw no access %d: trace line %d (%s) has none on the device side", claimCount + traced, traced, line))
        }
    }
    printf "%s %d %d %d%s\n", difference == "" ? "match" : "differ", device + 0, claimCount, traced, difference == "" ? "" : " " difference
}
