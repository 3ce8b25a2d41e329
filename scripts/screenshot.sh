#!/usr/bin/env bash
# Takes a picture of the window as a user sees it after computing every order (at 100 MHz / 50 ohm
# unless told otherwise): the real program on a real X server (Xvfb, Qt's xcb platform, the
# installed fonts), typed into and clicked with xdotool, captured with ImageMagick.
#
#   scripts/screenshot.sh [PRESET [MHZ OHM]]      default: dev 100 50; writes build/PRESET/form1.png
#
# Also writes form1-start.png, the window as it first appears. The environment reaches the
# program, so a desktop scheme can be tried, e.g. a dark one (needs qt6-gtk-platformtheme):
#   QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark scripts/screenshot.sh dev 1.8 50
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-dev}
frequency=${2:-100}
resistance=${3:-50}
build=build/$preset
# shellcheck source=scripts/packages.sh
source scripts/packages.sh
bash scripts/install-deps.sh "${build_packages[@]}" xvfb xdotool imagemagick

if [ ! -f "$build/build.ninja" ]; then
    cmake --preset "$preset" >/dev/null
fi
cmake --build "$build" -j2 --target horomeru >/dev/null

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
    [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

source scripts/private-xvfb.sh
start_private_xvfb "$work" 1400x900x24 || exit 1
mkdir -m 700 "$work/runtime"
export DISPLAY QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime"

"$build/app/horomeru" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)

# Captures the window once it has settled: two captures in a row alike, so that a slow machine
# still gets every queued click drawn.
capture() {
    # PPM carries no timestamps, so equal pictures give equal files.
    local previous=$work/previous.ppm current=$work/current.ppm
    import -window "$window" "$previous"
    for _ in $(seq 30); do
        sleep 0.3
        import -window "$window" "$current"
        cmp -s "$previous" "$current" && break
        mv "$current" "$previous"
    done
    convert "$current" "$1"
}

capture "$build/form1-start.png"

# Clicks the centre of a control given by its rectangle in twips (15 twips to the pixel), as in
# the window's layout tables.
click() {
    local left=$1 top=$2 width=$3 height=$4
    xdotool mousemove --window "$window" $(((left + width / 2) / 15)) $(((top + height / 2) / 15))
    xdotool click 1
    sleep 0.1
}

click 1080 1320 1335 375 # Text1
xdotool type --delay 30 "$frequency"
click 1080 2520 1335 375 # Text2
xdotool type --delay 30 "$resistance"
click 3480 720 1095 255   # Command2
click 6480 720 1215 255   # Command3
click 9840 1080 1095 255  # Command4
click 12720 600 1215 255  # Command5
click 14880 3840 1095 255 # Command6
click 15000 6480 1215 255 # Command7
click 9120 4080 1335 255  # Command8
click 3960 8280 1695 255  # Command9
# Park the pointer in a corner so no button is drawn hovered.
xdotool mousemove --window "$window" 1271 765
capture "$build/form1.png"

kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
program_pid=
echo "$build/form1.png"
