# The guest side of each case: case_NAME runs the programs on the emulated ports and leaves
# what the host checks in $DIR (see host_checks.sh for check_NAME). Accesses between
# window_open and window_close are what the device saw of them. $CLI is the console
# program, at its path in the build tree.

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

# Above 0x3FF the program opens the ports with iopl rather than ioperm.
case_iopl() {
    window_open cli
    run cli "$CLI" --lpt1=0xe000 --type=27C64 --trace="$DIR/cli.trace" empty
    window_close
}
