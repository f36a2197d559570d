#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# bench/desktop-figures.sh [BUILD_DIR] [RUNS]: the desktop program's figures. Start to the first
# painted window and resident memory of Tallix next to an empty Qt window on a private Xvfb
# (medians of RUNS alternating runs, 15 by default), then the key-press and paste benchmarks
# and the favorites' paste and settings benchmarks on the offscreen platform. Needs a build
# with -DTALLIX_BENCHMARKS=ON.
set -euo pipefail
build=${1:-build}
runs=${2:-15}
bin=$build/bin

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$build/xvfb.display" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
for _ in $(seq 100); do
    [ -s "$build/xvfb.display" ] && break
    sleep 0.1
done
[ -s "$build/xvfb.display" ] || { echo "Xvfb did not start" >&2; exit 1; }

echo "== Start to the first painted window, resident memory after start"
env -u DBUS_SESSION_BUS_ADDRESS DISPLAY=":$(cat "$build/xvfb.display")" \
    "$bin/bench_desktop_start" "$runs" "Tallix Calculator" "$bin/Tallix" "Empty Qt Window" "$bin/empty_qt_window"

echo "== The same for a returning user: Czech chosen, the update check due at start"
settings=$(mktemp)
printf '[Options]\r\nLanguage=Czech\r\n' >"$settings"
env -u DBUS_SESSION_BUS_ADDRESS DISPLAY=":$(cat "$build/xvfb.display")" \
    "$bin/bench_desktop_start" "$runs" "Tallix Calculator" "$bin/Tallix" "Empty Qt Window" "$bin/empty_qt_window" "$settings"
rm -f "$settings"

echo "== Key press to the updated result, paste of the longest input (offscreen)"
QT_QPA_PLATFORM=offscreen "$bin/bench_main_window"

echo "== Favorites: paste of 10,000 rows and of 10 MB, settings file with 10,000 rows (offscreen)"
QT_QPA_PLATFORM=offscreen "$bin/bench_favorites"
