# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by ./run and ./test: install what a fresh Debian 12 machine lacks, then build.

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libx11-dev libxcomposite-dev
          libbenchmark-dev libalglib-dev qt6-base-dev qt6-charts-dev qt6-svg-dev libcurl4-openssl-dev
          xvfb xauth xdotool xclip at-spi2-core python3-pyatspi dbus-x11
          dpkg-dev file lintian appstream desktop-file-utils)

ensure_packages() {
    local missing=()
    for package in "${packages[@]}"; do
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
