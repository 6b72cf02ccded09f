#!/usr/bin/env bash
# The programs on a real kernel and an emulated parallel port: boots the installed Debian
# kernel in QEMU (TCG, no KVM needed) with ISA parallel ports, runs the programs there
# without --simulate (ioperm and in/out instructions, the ports claimed through
# ppdev), and compares every access the emulated device saw with the program's own trace.
#
#   kernel_test.sh initramfs WORK CLI [GUI OFFSCREEN_PLUGIN]
#       builds WORK/initramfs.cpio: static busybox, the kernel's parport modules, the
#       programs with their libraries at their paths, the guest scripts
#   kernel_test.sh boot WORK NAME
#       boots one machine of the table below, runs its cases, checks them and prints
#       each case's result, access counts and time (also to WORK/NAME/summary.txt); exit
#       status 1 when any case failed
#
# The emulated port has no pins: a control-register read returns the last value written
# with bits 7 and 6 set. So the access sequence is what is tested here, not a board's
# answers. QEMU decodes the port address AND 7, so only 8-aligned bases work.
set -uo pipefail

KERNEL_TEST_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# One QEMU machine each: the emulated ports (hexadecimal, at most three), the bases given
# to the kernel's parport_pc, and the cases run on it in this order. A port that is
# emulated but not given to parport_pc is no parallel port as far as the kernel knows.
boot_table() {
    case $1 in
        lpt1)
            PORTS="378 E000 D010"
            PARPORT_IO="378 D010"
            CASES="readme_setcap blank_check_lpt1 exclusive sigterm privilege lpt2_card desktop"
            ;;
        three_ports)
            PORTS="378 278 E000"
            PARPORT_IO="378 278 E000"
            CASES="lpt2 high_base protected_symlinks"
            ;;
        *)
            die "no machine named $1"
            ;;
    esac
}

# The whole boot, the cases included, must end within this many seconds.
QEMU_TIMEOUT=200

die() {
    echo "kernel test: $*" >&2
    exit 1
}

need_command() {
    command -v "$1" >/dev/null || die "$1 is missing: install the Debian package $2"
}

# The newest installed kernel whose modules include the parallel port drivers.
find_kernel() {
    local image version
    for image in $(ls /boot/vmlinuz-* 2>/dev/null | sort -V -r); do
        version=${image#/boot/vmlinuz-}
        if [ -r "$image" ] && [ -n "$(find_module "$version" parport_pc)" ]; then
            echo "$image"
            return
        fi
    done
    die "no readable /boot/vmlinuz-VERSION with parport_pc.ko in /lib/modules/VERSION:" \
        "install the Debian package linux-image-amd64"
}

find_module() {
    find "/lib/modules/$1/kernel/drivers" -name "$2.ko" 2>/dev/null | head -n 1
}

# The README's setcap lines: the guest runs them as they stand.
README=$KERNEL_TEST_DIR/../../README.md
readme_setcap_lines() {
    grep -E '^sudo setcap ' "$README"
}

# Copies FILE to the same path under the image root.
copy_in() {
    mkdir -p "$ROOT$(dirname "$1")" && cp -L "$1" "$ROOT$1" || die "cannot copy $1"
}

# Copies a program or library and every library that ldd lists for it.
copy_with_libraries() {
    copy_in "$1"
    copy_libraries_of "$1"
}

# Copies our program FILE to /morvex/bin in the image, and the libraries it needs. Not at
# its own path: a build folder under /tmp would be hidden by the guest's /tmp.
copy_program() {
    mkdir -p "$ROOT/morvex/bin" && cp -L "$1" "$ROOT/morvex/bin/" || die "cannot copy $1"
    copy_libraries_of "$1"
}

copy_libraries_of() {
    local listing library
    listing=$(ldd "$1" 2>&1)
    if grep -q 'not found' <<<"$listing"; then
        die "$1 needs libraries that are missing: $listing"
    fi
    for library in $(awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^\//) print $i }' <<<"$listing"); do
        [ -e "$ROOT$library" ] || copy_in "$library"
    done
}

build_initramfs() {
    local work=$1 cli gui=
    cli=$(realpath -s "$2") || die "no program $2"
    if [ -n "${3:-}" ]; then
        gui=$(realpath -s "$3") || die "no program $3"
    fi
    local plugin=${4:-}
    need_command cpio cpio
    need_command setcap libcap2-bin
    need_command getcap libcap2-bin
    local busybox
    busybox=$(command -v busybox) || die "busybox is missing: install the Debian package busybox-static"
    if ldd "$busybox" >/dev/null 2>&1; then
        die "$busybox is not statically linked: install the Debian package busybox-static"
    fi
    local kernel version
    kernel=$(find_kernel) || exit 1
    version=${kernel#/boot/vmlinuz-}

    rm -f "$work/initramfs.cpio" "$work/kernel" "$work/gui"
    ROOT=$work/initramfs-root
    rm -rf "$ROOT"
    mkdir -p "$ROOT"/{bin,dev,proc,sys,tmp,etc,morvex/modules}
    cp "$busybox" "$ROOT/bin/busybox"
    local module path
    for module in parport parport_pc ppdev; do
        path=$(find_module "$version" "$module")
        [ -n "$path" ] || die "no $module.ko in /lib/modules/$version: the test needs it uncompressed"
        cp "$path" "$ROOT/morvex/modules/"
    done
    install -m 755 "$KERNEL_TEST_DIR/guest_init.sh" "$ROOT/init"
    cp "$KERNEL_TEST_DIR/guest_cases.sh" "$ROOT/morvex/"
    printf 'root:x:0:0:root:/tmp:/bin/sh\ntester:x:1000:1000:tester:/tmp:/bin/sh\n' >"$ROOT/etc/passwd"
    printf 'root:x:0:\nlp:x:7:tester\ntester:x:1000:\n' >"$ROOT/etc/group"
    printf 'CLI=%q\nGUI=%q\n' "/morvex/bin/$(basename "$cli")" \
        "${gui:+/morvex/bin/$(basename "$gui")}" >"$ROOT/morvex/programs.sh"

    copy_program "$cli"
    copy_with_libraries "$(command -v setcap)"
    copy_with_libraries "$(command -v getcap)"
    readme_setcap_lines >"$ROOT/morvex/readme_setcap" || die "$README has no line 'sudo setcap ...'"
    if [ -n "$gui" ]; then
        copy_program "$gui"
        copy_with_libraries "$plugin"
        # Qt finds its fonts through fontconfig.
        cp -r /etc/fonts "$ROOT/etc/"
        if [ -e /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf ]; then
            copy_in /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
        fi
    fi
    (cd "$ROOT" && find . | cpio -o -H newc -R 0:0 --quiet) >"$work/initramfs.cpio" ||
        die "cannot write $work/initramfs.cpio"
    rm -rf "$ROOT"
    echo "$kernel" >"$work/kernel"
    echo "$gui" >"$work/gui"
    echo "initramfs: $(du -m "$work/initramfs.cpio" | cut -f1) MB for $kernel"
}

# Runs one machine: QEMU's trace of the accesses to the emulated ports goes through a FIFO
# into device_filter.awk, which keeps the accesses inside the guest's windows.
run_qemu() {
    local dir=$1 kernel=$2 initramfs=$3 cases=$4
    local io marker index=0 base
    io=$(printf '0x%s,' $PARPORT_IO)
    marker=$(printf '%X' $((16#${PORTS%% *} + 7)))
    local parallel=()
    for base in $PORTS; do
        parallel+=(-chardev "null,id=lpt$index"
            -device "isa-parallel,chardev=lpt$index,iobase=0x$base,index=$index")
        index=$((index + 1))
    done
    local fifo=$dir/qemu-trace
    mkfifo "$fifo" || die "cannot make the FIFO $fifo"
    awk -v marker="$marker" -v dir="$dir" -f "$KERNEL_TEST_DIR/device_filter.awk" <"$fifo" &
    local filter=$!
    timeout --kill-after=5 "$QEMU_TIMEOUT" qemu-system-x86_64 \
        -accel tcg -smp 1 -m 512 -nodefaults -display none -no-reboot \
        -kernel "$kernel" -initrd "$initramfs" \
        -append "console=ttyS0 quiet panic=-1 morvex_io=${io%,} morvex_marker=0x$marker morvex_cases=${cases// /,}" \
        -chardev "file,id=console,path=$dir/console.log" -device isa-serial,chardev=console,index=0 \
        -chardev "file,id=results,path=$dir/results.b64" -device isa-serial,chardev=results,index=1 \
        "${parallel[@]}" \
        -trace enable=memory_region_ops_read -trace enable=memory_region_ops_write -D "$fifo" \
        </dev/null >"$dir/qemu.log" 2>&1
    local status=$?
    if [ $status -ne 0 ]; then
        # QEMU may have ended before it opened the FIFO, which the filter still waits for.
        timeout 2 bash -c ': >"$1"' _ "$fifo" 2>/dev/null
    fi
    wait "$filter"
    rm -f "$fifo"
    if [ -s "$dir/filter.err" ]; then
        cat "$dir/filter.err"
        return 1
    fi
    if [ $status -eq 124 ] || [ $status -eq 137 ]; then
        echo "QEMU did not end within $QEMU_TIMEOUT s"
        return 1
    elif [ $status -ne 0 ]; then
        echo "QEMU failed with exit status $status: $(cat "$dir/qemu.log")"
        return 1
    fi
}

# Unpacks what the guest sent, and hands window N to the case that opened it, as
# out/CASE/WINDOW.dev.
collect_results() {
    local dir=$1
    if ! grep -q '^MORVEX-RESULTS-END' "$dir/results.b64"; then
        echo "the guest sent no results"
        return 1
    fi
    mkdir -p "$dir/out"
    if ! sed '/^MORVEX-RESULTS-END/,$d' "$dir/results.b64" | tr -d '\r' | base64 -d |
        tar -xz -C "$dir/out"; then
        echo "the guest's results do not unpack"
        return 1
    fi
    local opened seen number=0 case_name window
    opened=$(wc -l <"$dir/out/windows" 2>/dev/null || echo 0)
    seen=$(find "$dir" -maxdepth 1 -name 'window.*' | wc -l)
    if [ "$opened" -ne "$seen" ]; then
        echo "the guest opened $opened windows, the device side shows $seen marker pairs"
        return 1
    fi
    while read -r case_name window; do
        number=$((number + 1))
        mv "$dir/window.$number" "$dir/out/$case_name/$window.dev"
    done <"$dir/out/windows"
}

fail() {
    FAILURES+=("$*")
}

note() {
    NOTES+=("$*")
}

check_case() {
    local case_name=$1
    DIR=$2/out/$case_name
    FAILURES=()
    NOTES=()
    if [ ! -f "$DIR/time" ]; then
        fail "the case did not run to its end in the guest"
    fi
    if [ -s "$DIR/harness.err" ]; then
        fail "$(cat "$DIR/harness.err")"
    fi
    if declare -F "check_$case_name" >/dev/null; then
        "check_$case_name"
    else
        fail "host_checks.sh has no check_$case_name"
    fi
    local seconds=unknown started ended
    if read -r started ended <"$DIR/time" 2>/dev/null; then
        seconds=$(centiseconds $((ended - started)))
    fi
    local verdict=PASS
    if [ ${#FAILURES[@]} -ne 0 ]; then
        verdict=FAIL
    fi
    echo "$verdict $case_name ($seconds s in the guest)"
    local line
    for line in "${NOTES[@]}"; do
        echo "    $line"
    done
    for line in "${FAILURES[@]}"; do
        echo "    FAILED: $line"
    done
    [ $verdict = PASS ]
}

run_boot() {
    local work=$1 name=$2
    boot_table "$name"
    need_command qemu-system-x86_64 qemu-system-x86
    [ -s "$work/initramfs.cpio" ] && [ -s "$work/kernel" ] ||
        die "no initramfs in $work: the kernel_initramfs test builds it"
    local kernel cases="$CASES" case_name
    kernel=$(cat "$work/kernel")
    local dir=$work/$name
    rm -rf "$dir"
    mkdir -p "$dir"
    # ctest shows the output of a passing test only when asked (-V); the summary stays.
    exec > >(tee "$dir/summary.txt") 2>&1
    echo "machine $name: ports $PORTS, parport_pc io=$PARPORT_IO, kernel $kernel"
    if [ -z "$(cat "$work/gui")" ]; then
        echo "desktop: not run, the desktop program is not built"
        cases=${cases/desktop/}
    fi
    local started=$SECONDS
    if ! run_qemu "$dir" "$kernel" "$work/initramfs.cpio" "$cases" || ! collect_results "$dir"; then
        echo "the end of the guest's console:"
        tail -n 20 "$dir/console.log"
        die "machine $name failed"
    fi
    source "$KERNEL_TEST_DIR/host_checks.sh"
    local failed=0
    for case_name in $cases; do
        check_case "$case_name" "$dir" || failed=1
    done
    echo "machine $name: $((SECONDS - started)) s in all, the boot and the checks included;" \
        "$(cat "$dir/outside") accesses to the ports outside the windows (the kernel's probing)"
    if [ $failed -eq 0 ]; then
        # The traces of whole chip reads are tens of megabytes each.
        find "$dir" \( -name '*.trace' -o -name '*.dev' \) -delete
    fi
    return $failed
}

case ${1:-} in
    initramfs)
        [ $# -eq 3 ] || [ $# -eq 5 ] || die "usage: $0 initramfs WORK CLI [GUI OFFSCREEN_PLUGIN]"
        mkdir -p "$2" && build_initramfs "$2" "$3" "${4:-}" "${5:-}"
        ;;
    boot)
        [ $# -eq 3 ] || die "usage: $0 boot WORK NAME"
        run_boot "$2" "$3"
        ;;
    *)
        die "usage: $0 initramfs WORK CLI [GUI OFFSCREEN_PLUGIN] | boot WORK NAME"
        ;;
esac
