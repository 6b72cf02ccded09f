# Shared by scripts/run and scripts/test: installs what is needed (only what is missing, so
# a second run is quick) and configures and builds in build/.
set -euo pipefail

MORVEX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
MORVEX_BUILD=${MORVEX_BUILD:-$MORVEX_ROOT/build}
# The test build with sanitizers and the fuzz targets (scripts/test).
MORVEX_SANITIZE_BUILD=${MORVEX_SANITIZE_BUILD:-$MORVEX_ROOT/build-sanitize}

# What building and starting the two programs needs (configuring the build looks for the
# test and benchmark libraries too).
MORVEX_RUN_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev libx11-dev
    libgtest-dev libgmock-dev googletest libbenchmark-dev
    fonts-liberation2
)

# What the Windows build of the console program needs (scripts/build-windows): the MinGW-w64
# cross compiler whose C++ library has threads, and groff for the manual page in its package.
MORVEX_WINDOWS_PACKAGES=(
    cmake ninja-build g++-mingw-w64-x86-64-posix groff-base
)

# What the tests need besides: a virtual display with window managers of each kind (openbox,
# icewm and fluxbox, which keep to the extended hints each in its own way, and twm, which
# knows none of them), the package checks, a real kernel in QEMU with its parallel-port
# modules for the test of the real port, clang with the sanitizers' and libFuzzer's
# runtimes for the sanitized build, and the Windows build with Wine to run its tests.
MORVEX_TEST_PACKAGES=(
    "${MORVEX_RUN_PACKAGES[@]}"
    # srecord's srec_cat: the record files it writes, and its own reading of them
    srecord
    xvfb xauth openbox icewm fluxbox twm
    appstream desktop-file-utils mandoc groff-base bash-completion dpkg-dev lintian
    qemu-system-x86 linux-image-amd64 busybox-static cpio libcap2-bin
    clang libclang-rt-14-dev
    "${MORVEX_WINDOWS_PACKAGES[@]}" wine wine64
)

# morvex_install_missing PACKAGE...
morvex_install_missing() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" >/dev/null
}

# morvex_cmake_build FOLDER [CONFIGURE-OPTION...] [-- TARGET...]: configures FOLDER with
# Ninja, warnings as errors and those options, then builds the targets (every target when
# none is named).
morvex_cmake_build() {
    local folder=$1
    shift
    local options=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do
        options+=("$1")
        shift
    done
    local targets=()
    if [ $# -gt 1 ]; then
        shift
        targets=(--target "$@")
    fi
    cmake -S "$MORVEX_ROOT" -B "$folder" -G Ninja -DMORVEX_WERROR=ON "${options[@]}" >/dev/null
    cmake --build "$folder" --parallel "$(nproc)" "${targets[@]}"
}

# The two test builds switch on the desktop program and the tests whatever an earlier
# configure of their folder chose: a cache with the tests off would leave old test binaries
# to pass.
MORVEX_TEST_BUILD_OPTIONS=(-DMORVEX_BUILD_GUI=ON -DMORVEX_BUILD_TESTS=ON)

# morvex_build [TARGET...]: every target when none is named; the benchmarks too.
morvex_build() {
    morvex_cmake_build "$MORVEX_BUILD" "${MORVEX_TEST_BUILD_OPTIONS[@]}" -DMORVEX_BUILD_BENCH=ON \
        -- "$@"
}

# The programs and the tests built with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets: what the tests need and no more (no
# benchmarks), optimised lightly and with line tables only, which is enough for the
# sanitizers' reports and quicker to build.
morvex_build_sanitize() {
    morvex_cmake_build "$MORVEX_SANITIZE_BUILD" "${MORVEX_TEST_BUILD_OPTIONS[@]}" \
        -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DMORVEX_SANITIZE=address,undefined -DMORVEX_FUZZ=ON -DMORVEX_BUILD_BENCH=OFF
}
