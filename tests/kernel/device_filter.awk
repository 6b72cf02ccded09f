# Reads QEMU's memory_region_ops_read/write trace as QEMU writes it and keeps the accesses
# to the emulated parallel ports, in the programs' trace format ("W 378 05", "R 37A C4").
# A read of the marker port opens a window, the next one closes it; window N's accesses
# go to DIR/window.N, the count of accesses outside any window to DIR/outside.
#
#   awk -v marker=37F -v dir=DIR -f device_filter.awk
#
# A line: memory_region_ops_write cpu 0 mr 0x55d0c8 addr 0x37a value 0xc size 1 name 'parallel'

$NF == "'parallel'" {
    if ($6 != "addr" || $8 != "value") {
        print "unexpected QEMU trace line: " $0 > (dir "/filter.err")
        exit 1
    }
    kind = $1 == "memory_region_ops_write" ? "W" : "R"
    port = toupper(substr($7, 3))
    value = toupper(substr($9, 3))
    if (length(value) == 1) {
        value = "0" value
    }
    if (kind == "R" && port == marker) {
        if (file == "") {
            file = dir "/window." ++windows
            printf "" > file
        } else {
            close(file)
            file = ""
        }
        next
    }
    if (file != "") {
        print kind, port, value > file
    } else {
        outside++
    }
}

END {
    print outside + 0 > (dir "/outside")
}
