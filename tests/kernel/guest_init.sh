#!/bin/busybox sh
# The first process of the test machine. It loads the kernel's parallel port drivers for
# the bases on the kernel command line, runs the cases named there (guest_cases.sh), and
# sends everything they left in /out to the host through the second serial port, as a
# base64 text of a gzipped tar archive followed by an end line. Then it powers off.
#
# Settings from the kernel command line (the kernel passes unknown name=value words to
# this process as environment variables):
#   morvex_io      bases for parport_pc, comma-separated (0x378,0x278)
#   morvex_marker  the port read through /dev/port before and after each window
#   morvex_cases   the cases to run, comma-separated

/bin/busybox --install -s /bin
export PATH=/bin:/usr/bin:/sbin:/usr/sbin
mount -t proc proc /proc
mount -t sysfs sys /sys
mount -t devtmpfs dev /dev
mount -t tmpfs tmp /tmp
chmod 1777 /tmp
mkdir -p /out
chmod 1777 /out

fail_boot() {
    echo "MORVEX-BOOT-FAILED: $*"
    poweroff -f
}

# Without an interrupt line: with one, ppdev's claim enables the port's interrupt and the
# emulated port keeps it raised for as long as nothing reads the status register, which
# slows the emulation to a crawl. A real port does not behave that way.
insmod /morvex/modules/parport.ko || fail_boot "cannot load parport.ko"
insmod /morvex/modules/parport_pc.ko io="$morvex_io" irq=none || fail_boot "cannot load parport_pc.ko"
insmod /morvex/modules/ppdev.ko || fail_boot "cannot load ppdev.ko"

# AS_TESTER PROGRAM ARGUMENTS...: runs a program as user tester, in the same process, so
# that a background run's process id is the program's.
AS_TESTER=/morvex/as-tester
cat >"$AS_TESTER" <<'SCRIPT'
#!/bin/sh
exec su -s /bin/sh -c 'exec "$0" "$@"' -- tester "$@"
SCRIPT
chmod 755 "$AS_TESTER"

# The device nodes as Debian's udev rules leave them: group lp may claim the ports.
chgrp lp /dev/parport* && chmod 660 /dev/parport* || fail_boot "no /dev/parport device"

. /morvex/programs.sh
. /morvex/guest_cases.sh

MARKER=$((morvex_marker))

# A read of base + 7, a register that neither the kernel nor the programs use: on the
# device side it opens and closes the window that the next case's accesses fall into.
mark() {
    dd if=/dev/port of=/dev/null bs=1 count=1 skip="$MARKER" 2>/dev/null ||
        echo "marker read failed" >>"$DIR/harness.err"
}

window_open() {
    echo "$CASE $1" >>/out/windows
    mark
}

window_close() {
    mark
}

# run NAME COMMAND...: runs a command to its end; NAME.out, NAME.err and NAME.rc hold its
# output, its error output and its exit status.
run() {
    name=$1
    shift
    "$@" >"$DIR/$name.out" 2>"$DIR/$name.err"
    echo $? >"$DIR/$name.rc"
}

# start NAME COMMAND...: the same in the background; finish NAME waits for it.
start() {
    name=$1
    shift
    "$@" >"$DIR/$name.out" 2>"$DIR/$name.err" &
    eval "PID_$name=$!"
}

pid_of() {
    eval "echo \$PID_$1"
}

finish() {
    wait "$(pid_of "$1")"
    echo $? >"$DIR/$1.rc"
}

running() {
    kill -0 "$(pid_of "$1")" 2>/dev/null
}

# Waits until FILE has content, or until process NAME has ended.
wait_for_file() {
    while [ ! -s "$2" ] && running "$1"; do
        sleep 0.02
    done
}

uptime_cs() {
    read -r seconds _ </proc/uptime
    echo "${seconds%.*}${seconds#*.}"
}

for CASE in $(echo "$morvex_cases" | tr ',' ' '); do
    DIR=/out/$CASE
    mkdir -p "$DIR"
    chmod 1777 "$DIR"
    started=$(uptime_cs)
    "case_$CASE"
    echo "$started $(uptime_cs)" >"$DIR/time"
done

stty -F /dev/ttyS1 raw -echo
tar -C /out -cf - . | gzip -1 | base64 >/dev/ttyS1
echo MORVEX-RESULTS-END >/dev/ttyS1
poweroff -f
