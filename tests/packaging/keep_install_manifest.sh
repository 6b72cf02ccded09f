# Sourced by the package tests. cpack and `cmake --install` write BUILD/install_manifest.txt,
# which the uninstall target reads to take back a real install: a test's own install must
# not leave its list there in place of the real one.
# keep_install_manifest BUILD SCRATCH: the manifest as it is now comes back when the test
# ends (or none, when there was none).
keep_install_manifest() {
    local manifest=$1/install_manifest.txt
    local kept=$2/install_manifest.kept
    if [ -f "$manifest" ]; then
        cp -p "$manifest" "$kept"
        trap "cp -p $(printf '%q %q' "$kept" "$manifest")" EXIT
    else
        trap "rm -f $(printf '%q' "$manifest")" EXIT
    fi
}
