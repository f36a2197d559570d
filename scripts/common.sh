# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by ./run and ./test: install what a fresh Debian 12 machine lacks, then build.

# What building and running each program needs: the console program, and beside it the
# desktop program.
console_packages=(cmake ninja-build g++ libalglib-dev)
desktop_packages=(qt6-base-dev qt6-charts-dev qt6-svg-dev libcurl4-openssl-dev)
# What only the tests, the benchmarks, the fuzzer and the package's checks need.
test_packages=(clang libclang-rt-14-dev libgtest-dev libgmock-dev libx11-dev libxcomposite-dev
               libbenchmark-dev xvfb xauth xdotool xclip at-spi2-core python3-pyatspi dbus-x11
               dpkg-dev file lintian appstream desktop-file-utils)

# ensure_packages PACKAGE...: installs those the machine lacks.
ensure_packages() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing: ${missing[*]}" >&2
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
}

# build DIR [CMAKE OPTIONS...]
build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir"
}
