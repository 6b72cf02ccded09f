# The guest side of each case: case_NAME runs the programs on the emulated ports and leaves
# what the host checks in $DIR (see host_checks.sh for check_NAME). Accesses between
# window_open and window_close are what the device saw of them. $CLI and $GUI are the
# programs, at their paths in the build tree.

case_blank_check_lpt1() {
    window_open cli
    run cli "$CLI" --type=27C64 --trace="$DIR/cli.trace" empty
    window_close
}

case_lpt2() {
    window_open cli
    run cli "$CLI" --port=lpt2 --type=27C64 --trace="$DIR/cli.trace" empty
    window_close
}

# Above 0x3FF too the program opens each port's three registers with ioperm, which covers
# every port since Linux 2.6.8.
case_high_base() {
    window_open cli
    run cli "$CLI" --lpt1=0xe000 --type=27C64 --trace="$DIR/cli.trace" empty
    window_close
}

# A second program on a port that the first one holds.
case_exclusive() {
    window_open both
    start holder "$CLI" --type=27C512 --trace="$DIR/holder.trace" read "$DIR/holder.bin"
    wait_for_file holder "$DIR/holder.trace"
    local began
    began=$(uptime_cs)
    run second "$CLI" --type=27C64 --trace="$DIR/second.trace" empty
    echo $(($(uptime_cs) - began)) >"$DIR/second.cs"
    if running holder; then
        echo yes >"$DIR/holder_ran_on"
    fi
    finish holder
    window_close
    cat /proc/sys/dev/parport/parport0/devices/active >"$DIR/active_after"
}

# SIGTERM while a 27C512 read runs: the program stops at the next address and puts the
# control nibble to idle before it ends.
case_sigterm() {
    window_open cli
    start cli "$CLI" --type=27C512 --trace="$DIR/cli.trace" read "$DIR/cli.bin"
    wait_for_file cli "$DIR/cli.trace"
    kill -TERM "$(pid_of cli)"
    finish cli
    window_close
}

# The README's setcap lines as they stand (sudo is a no-op here, where the cases run as
# root), in a folder that holds copies of the programs at the paths the lines name:
# /tmp/readme/build/cli/morvex-cli is the copy with the capability for the cases below.
# setcap.N.rc and setcap.N.err hold line N's outcome, getcap.out what the files got.
RAWIO_CLI=/tmp/readme/build/cli/morvex-cli

case_readme_setcap() {
    mkdir -p /tmp/readme /morvex/sudo
    printf '#!/bin/sh\nexec "$@"\n' >/morvex/sudo/sudo
    chmod 755 /morvex/sudo/sudo
    cd /tmp/readme || return
    local line word program number=0
    while IFS= read -r line; do
        number=$((number + 1))
        for word in $line; do
            case $word in
                */morvex-cli) program=$CLI ;;
                */morvex) program=${GUI:-$CLI} ;;
                *) continue ;;
            esac
            mkdir -p "$(dirname "$word")" && cp "$program" "$word"
            echo "$word" >>"$DIR/files"
        done
        PATH=/morvex/sudo:$PATH sh -c "$line" >"$DIR/setcap.$number.out" 2>"$DIR/setcap.$number.err"
        echo $? >"$DIR/setcap.$number.rc"
    done </morvex/readme_setcap
    for word in $(cat "$DIR/files"); do
        getcap "$word"
    done >"$DIR/getcap.out" 2>&1
    cd /
}

# As user tester (in group lp, like a Debian user who may use the printer port): without
# the capability, with it, and with it on a base the kernel does not list as a port.
case_privilege() {
    window_open no_capability
    run no_capability "$AS_TESTER" "$CLI" --type=27C64 --trace="$DIR/no_capability.trace" empty
    window_close

    window_open capability
    start capability "$AS_TESTER" "$RAWIO_CLI" --type=27C512 \
        --trace="$DIR/capability.trace" read "$DIR/capability.bin"
    wait_for_file capability "$DIR/capability.trace"
    grep -E '^(State|CapEff):' "/proc/$(pid_of capability)/status" >"$DIR/capability.status"
    finish capability
    window_close

    window_open not_a_port
    run not_a_port "$AS_TESTER" "$RAWIO_CLI" --lpt1=0xe000 --type=27C64 \
        --trace="$DIR/not_a_port.trace" empty
    window_close
}

# A PCI card the kernel lists at 0xD010, given as LPT2, used by tester with the capability:
# the program opens, claims and addresses that port alone. LPT1 at 0x378 is a port the
# kernel lists too, so that opening it would show on the device as the claim's writes.
case_lpt2_card() {
    window_open cli
    run cli "$AS_TESTER" "$RAWIO_CLI" --lpt2=0xd010 -p lpt2 --type=27C64 \
        --trace="$DIR/cli.trace" empty
    window_close
}

# The desktop program on the offscreen platform: it sends the power-on sequence when its
# form is made. Once its SIGTERM handler is in place, SIGTERM closes it the normal way.
case_desktop() {
    mkdir -p /tmp/desktop-home /tmp/desktop-runtime
    chmod 700 /tmp/desktop-runtime
    window_open gui
    start gui env QT_QPA_PLATFORM=offscreen HOME=/tmp/desktop-home \
        XDG_RUNTIME_DIR=/tmp/desktop-runtime "$GUI" --trace="$DIR/gui.trace"
    local pid
    pid=$(pid_of gui)
    while running gui && ! catches_sigterm "$pid"; do
        sleep 0.02
    done
    kill -TERM "$pid"
    finish gui
    window_close
}

# SIGTERM is signal 15: bit 14 of the caught-signals mask.
catches_sigterm() {
    [ "$(readlink "/proc/$1/exe")" = "$GUI" ] || return 1
    local mask
    mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status")
    [ $((0x$mask & 0x4000)) -ne 0 ]
}

# A link that user tester planted in a sticky folder, leading to a file of root's: with
# fs.protected_symlinks on (in this guest's own kernel), root's morvex-cli must not write
# through it, as the kernel refuses the link to any program.
case_protected_symlinks() {
    echo 1 >/proc/sys/fs/protected_symlinks
    mkdir -p /tmp/sticky && chmod 1777 /tmp/sticky
    echo "root's file" >/tmp/victim
    "$AS_TESTER" ln -s /tmp/victim /tmp/sticky/evil.bin
    run cli "$CLI" --simulate=27C64 read /tmp/sticky/evil.bin
    cp /tmp/victim "$DIR/victim.after"
    echo 0 >/proc/sys/fs/protected_symlinks
}
