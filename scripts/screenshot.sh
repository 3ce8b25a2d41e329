#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Takes a picture of the window as a user sees it after computing every order (at 100 MHz / 50 ohm
# unless told otherwise): the real program on a real X server (Xvfb, Qt's xcb platform, the
# installed fonts), typed into and clicked with xdotool, captured with ImageMagick.
#
#   scripts/screenshot.sh [PRESET [MHZ OHM]]      default: dev 100 50; writes build/PRESET/form1.png
#
# Also writes form1-start.png, the window as it first appears, and response.png and
# response-dark.png: the response window of order 7, π form, cut off at 10.5 MHz / 50 ohm (above the
# 40 m band, as a builder places it) with operating frequency 7.1 MHz, 100 W and E12 capacitors,
# opened from the order's context menu, once in the
# default colours and once under a dark KDE colour scheme; and response-zoomed.png, the same
# window after four turns of the wheel over |S21| near f0 and 0 dB.
#
# The environment reaches the program, so a desktop scheme can be tried, e.g. a dark one (needs
# qt6-gtk-platformtheme):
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
cmake --build "$build" -j2 --target horomeru horomeru_response >/dev/null

source scripts/private-xvfb.sh
open_private_display --qt 1400x900x24 || exit 1

"$build/app/horomeru" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)

# Captures a window once it has settled: two captures in a row alike, so that a slow machine
# still gets every queued click drawn.
capture() {
    local target=$1 file=$2
    # PPM carries no timestamps, so equal pictures give equal files.
    local previous=$work/previous.ppm current=$work/current.ppm
    import -window "$target" "$previous"
    for _ in $(seq 30); do
        sleep 0.3
        import -window "$target" "$current"
        cmp -s "$previous" "$current" && break
        mv "$current" "$previous"
    done
    convert "$current" "$file"
}

capture "$window" "$build/form1-start.png"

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
capture "$window" "$build/form1.png"

# Order 7 cut off at 10.5 MHz, then its compute button's context menu: T形, π形, … — the second
# entry.
# The response window starts with the focus in its operating frequency; Tab goes on to the power
# and then to the capacitor series, where Down twice passes なし and E6 to reach E12.
response_window() {
    click 1080 1320 1335 375 # Text1
    xdotool key ctrl+a
    xdotool type --delay 30 10.5
    click 15000 6480 1215 255 # Command7
    xdotool click 3
    sleep 0.3
    xdotool key --delay 100 Down Down Return
    response=$(timeout 20 xdotool search --sync --onlyvisible --name '^7次 π形' | head -n 1)
    # Without a window manager the keyboard goes where it is sent.
    xdotool windowfocus --sync "$response"
    xdotool type --delay 30 7.1
    xdotool key Tab
    xdotool type --delay 30 100
    xdotool key --delay 100 Tab Down Down
    # The pointer over the plot shows the readout under it.
    xdotool mousemove --window "$response" 560 300
}

stop_program() {
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null || true
    program_pid=
}

response_window
capture "$response" "$build/response.png"
# The |S21| panel's f0 line and 0 dB, as the window is laid out at this size.
xdotool mousemove --window "$response" 352 40
xdotool click --repeat 4 --delay 100 4
capture "$response" "$build/response-zoomed.png"
stop_program

# A dark colour scheme as KDE writes it; Qt's own KDE support reads it without KDE installed.
mkdir -p "$work/config"
cat >"$work/config/kdeglobals" <<'COLOURS'
[Colors:Window]
BackgroundNormal=32,35,38
ForegroundNormal=252,252,252
[Colors:View]
BackgroundNormal=27,30,32
ForegroundNormal=252,252,252
[Colors:Button]
BackgroundNormal=41,44,48
ForegroundNormal=252,252,252
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=252,252,252
COLOURS
XDG_CONFIG_HOME="$work/config" XDG_CURRENT_DESKTOP=KDE KDE_SESSION_VERSION=5 \
    KDE_FULL_SESSION=true "$build/app/horomeru" &
program_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
click 1080 2520 1335 375 # Text2
xdotool type --delay 30 50
response_window
capture "$response" "$build/response-dark.png"
stop_program

echo "$build/form1.png $build/response.png $build/response-dark.png $build/response-zoomed.png"
