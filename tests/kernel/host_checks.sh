# The host side of each case: check_NAME looks at what case_NAME (guest_cases.sh) left in
# $DIR and at the device side of its windows ($DIR/WINDOW.dev), and calls fail for every
# assertion that does not hold and note for the counts worth reporting.

# The register accesses of one expander write transaction (ExpWrite) on the port at BASE:
# select, instruction on the bus, PROG low, value on the bus, PROG high, rest. The port
# inverts control bits 0, 1 and 3, so a nibble goes out XOR 0x0B.
exp_write() {
    local base=$((16#$1)) index=$2 value=$3
    local select=5 strobe=4
    if [ "$index" -ge 4 ]; then
        select=3
        strobe=2
    fi
    printf 'W %X %02X\n' $base $select $((base + 2)) $(((4 | (index & 3)) ^ 0x0B)) \
        $base $strobe $((base + 2)) $((value ^ 0x0B)) $base $select $base 7
}

# Address and data nibbles 0, the control nibble idle (0x3), the spare nibble 0.
power_on_sequence() {
    local index
    for index in 0 1 2 3 4 5; do
        exp_write "$1" "$index" 0
    done
    exp_write "$1" 6 3
    exp_write "$1" 7 0
}

# The programming voltage off: the control nibble (index 6) to idle.
idle_write() {
    exp_write "$1" 6 3
}

# The device saw exactly the program's trace, after ppdev's claim writes for the ports in
# CLAIMED (their control registers, in the order the program opens them).
# expect_device_matches_trace WINDOW TRACE LPT1_BASE LPT2_BASE CLAIMED...
expect_device_matches_trace() {
    local window=$1 trace=$2 lpt1=$3 lpt2=$4
    shift 4
    if ! have_window "$window" || ! have_file "$trace" "the program's trace"; then
        return
    fi
    local result
    read -r -a result < <(awk -v trace="$DIR/$trace" -v claims="$*" -v lpt1="$lpt1" \
        -v lpt2="$lpt2" -f "$KERNEL_TEST_DIR/compare_accesses.awk" "$DIR/$window.dev")
    if [ ${#result[@]} -lt 4 ]; then
        fail "$window: the comparison with $trace did not run"
    elif [ "${result[0]}" = match ]; then
        note "$window: ${result[1]} accesses on the device = ${result[2]} claim writes" \
            "+ ${result[3]} of $trace, matched"
    else
        fail "$window: the device side differs from $trace (the device saw ${result[1]}" \
            "accesses, expected ${result[2]} claim writes + ${result[3]}): ${result[*]:4}"
    fi
}

# The device saw no access in WINDOW but, at most, ppdev's claim writes for CLAIMED.
# expect_no_program_access WINDOW CLAIMED...
expect_no_program_access() {
    local window=$1
    shift
    have_window "$window" || return
    local claims=0 control
    for control in "$@"; do
        if [ "$(sed -n "$((claims + 1)),$((claims + 2))p" "$DIR/$window.dev")" = \
            "$(printf 'W %s 0C\nW %s 0C' "$control" "$control")" ]; then
            claims=$((claims + 2))
        fi
    done
    local total
    total=$(wc -l <"$DIR/$window.dev")
    if [ "$total" -eq "$claims" ]; then
        note "$window: no access on the device but $claims claim writes"
    else
        fail "$window: the device saw $((total - claims)) accesses besides $claims claim writes," \
            "the first: $(sed -n "$((claims + 1))p" "$DIR/$window.dev")"
    fi
}

# Every access after the first SKIP ones lies within LOW to HIGH (hexadecimal).
# expect_ports_within WINDOW SKIP LOW HIGH
expect_ports_within() {
    have_window "$1" || return
    local outside
    outside=$(awk -v skip="$2" -v low="$3" -v high="$4" '
        function hex(t, i, n) { n = 0; for (i = 1; i <= length(t); i++) n = n * 16 + index("0123456789ABCDEF", substr(t, i, 1)) - 1; return n }
        NR > skip && (hex($2) < hex(low) || hex($2) > hex(high)) { n++; if (first == "") first = $0 }
        END { if (n) print n " accesses, the first: " first }' "$DIR/$1.dev")
    if [ -n "$outside" ]; then
        fail "$1: the operation touched ports outside $3 to $4: $outside"
    else
        note "$1: every access within $3 to $4"
    fi
}

# The device side of WINDOW begins or ends with the accesses that COMMAND prints.
# expect_lines WINDOW begins|ends WHAT COMMAND...
expect_lines() {
    local window=$1 where=$2 what=$3
    shift 3
    have_window "$window" || return
    local wanted actual count
    wanted=$("$@")
    count=$(printf '%s\n' "$wanted" | wc -l)
    if [ "$where" = begins ]; then
        actual=$(head -n "$count" "$DIR/$window.dev")
    else
        actual=$(tail -n "$count" "$DIR/$window.dev")
    fi
    if [ "$actual" != "$wanted" ]; then
        fail "$window: the device side $where not with $what;" \
            "expected $(tr '\n' ' ' <<<"$wanted"), saw $(tr '\n' ' ' <<<"$actual")"
    fi
}

expect_exit() {
    local name=$1 wanted=$2 code
    code=$(cat "$DIR/$name.rc" 2>/dev/null)
    if [ "$code" != "$wanted" ]; then
        fail "$name: exit status ${code:-unknown}, expected $wanted; its error output: $(error_text "$name")"
    fi
}

# expect_stderr NAME WHAT EXTENDED_REGEX: the program's error output matches.
expect_stderr() {
    if ! grep -Eqi -- "$3" "$DIR/$1.err" 2>/dev/null; then
        fail "$1: its error output does not $2: $(error_text "$1")"
    fi
}

error_text() {
    if [ -s "$DIR/$1.err" ]; then
        printf '"%s"' "$(tr '\n' ' ' <"$DIR/$1.err")"
    else
        echo "none"
    fi
}

centiseconds() {
    printf '%d.%02d' $(($1 / 100)) $(($1 % 100))
}

have_window() {
    have_file "$1.dev" "the device side of window $1"
}

have_file() {
    if [ -f "$DIR/$1" ]; then
        return 0
    fi
    fail "$2 is missing ($1)"
    return 1
}

check_blank_check_lpt1() {
    expect_exit cli 0
    expect_device_matches_trace cli cli.trace 378 278 37A
}

check_lpt2() {
    expect_exit cli 0
    expect_device_matches_trace cli cli.trace 378 278 27A
    expect_ports_within cli 0 278 27A
}

check_high_base() {
    expect_exit cli 0
    expect_device_matches_trace cli cli.trace E000 278 E002
    expect_ports_within cli 0 E000 E002
}

# Every README line ran without an error and gave each program it names the capability.
check_readme_setcap() {
    local line word number=0
    while IFS= read -r line; do
        number=$((number + 1))
        note "README: $line"
        expect_exit "setcap.$number" 0
        if [ -s "$DIR/setcap.$number.err" ]; then
            fail "setcap.$number: $(error_text "setcap.$number")"
        fi
        for word in $line; do
            [[ $word == */morvex || $word == */morvex-cli ]] || continue
            if grep -Eqx -- "$word (= )?cap_sys_rawio[=+]ep" "$DIR/getcap.out" 2>/dev/null; then
                note "  $word: cap_sys_rawio=ep"
            else
                fail "$word did not get the capability; getcap: $(tr '\n' ' ' <"$DIR/getcap.out")"
            fi
        done
    done < <(readme_setcap_lines)
    [ $number -gt 0 ] || fail "the README has no setcap line"
}

check_lpt2_card() {
    expect_exit cli 0
    expect_device_matches_trace cli cli.trace 378 D010 D012
    expect_ports_within cli 0 D010 D012
}

check_protected_symlinks() {
    expect_exit cli 2
    expect_stderr cli "say that the link was refused" 'cannot create /tmp/sticky/evil.bin: Permission denied'
    if [ "$(cat "$DIR/victim.after" 2>/dev/null)" = "root's file" ]; then
        note "cli: the planted link was not followed, root's file is unchanged"
    else
        fail "cli: root's file behind the planted link was written"
    fi
}

check_exclusive() {
    expect_exit second 2
    expect_stderr second "name the port" 'LPT1'
    expect_stderr second "say that another program holds the port" \
        'another program|held by|in use|busy'
    if [ ! -f "$DIR/holder_ran_on" ]; then
        fail "second: the first program had ended before the second one did: the second waited"
    else
        note "second: exit status $(cat "$DIR/second.rc") after $(centiseconds "$(cat "$DIR/second.cs")") s," \
            "while the first program still ran"
    fi
    expect_exit holder 0
    expect_device_matches_trace both holder.trace 378 278 37A
    local active
    active=$(cat "$DIR/active_after" 2>/dev/null)
    if [ "$active" != none ]; then
        fail "after both: /proc/sys/dev/parport/parport0/devices/active reads '$active', not none"
    fi
}

check_sigterm() {
    expect_exit cli 143
    expect_stderr cli "say where it stopped" 'SIGTERM: stopped at address [0-9a-f]+, control lines idle'
    local address
    address=$(sed -n 's/.*stopped at address \([0-9a-f]*\),.*/\1/p' "$DIR/cli.err")
    if [ -n "$address" ] && [ $((16#$address)) -ge $((16#FFFF)) ]; then
        fail "cli: stopped at address $address, not in the middle of the read"
    elif [ -n "$address" ]; then
        note "cli: stopped at address $address"
    fi
    expect_device_matches_trace cli cli.trace 378 278 37A
    expect_lines cli ends "the idle write of the control nibble" idle_write 378
}

check_privilege() {
    expect_exit no_capability 2
    expect_stderr no_capability "name the port and its base" 'LPT1.*0x378'
    expect_stderr no_capability "name the missing capability" 'CAP_SYS_RAWIO'
    expect_no_program_access no_capability 37A

    expect_exit capability 0
    local state capabilities
    state=$(awk '$1 == "State:" { print $2 }' "$DIR/capability.status" 2>/dev/null)
    capabilities=$(awk '$1 == "CapEff:" { print $2 }' "$DIR/capability.status" 2>/dev/null)
    if [ -z "$capabilities" ] || [ "$state" = Z ]; then
        fail "capability: its /proc status could not be read while it ran"
    elif [ $((16#$capabilities)) -ne 0 ]; then
        fail "capability: while the operation ran its effective capabilities were $capabilities, not 0"
    else
        note "capability: effective capabilities 0 while the operation ran"
    fi
    expect_device_matches_trace capability capability.trace 378 278 37A

    expect_exit not_a_port 2
    expect_stderr not_a_port "name the base" '0xE000'
    expect_no_program_access not_a_port
}

check_desktop() {
    expect_exit gui 143
    expect_device_matches_trace gui gui.trace 378 278 37A
    expect_lines gui begins "the power-on sequence after the claim writes" \
        eval 'printf "W 37A 0C\nW 37A 0C\n"; power_on_sequence 378'
    expect_lines gui ends "the idle write of the control nibble" idle_write 378
}
