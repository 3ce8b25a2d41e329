#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs under an X server: starts the calculator, computes order 5, opens the π form's response
# window from the compute button's context menu (which loads the plugin from where the program
# was installed), then closes the calculator's window and requires the response window to close
# with it and the program to end with status 0.
#
#   open_response.sh PROGRAM
set -euo pipefail

program=$1
here=$(cd "$(dirname "$0")" && pwd)

"$program" &
pid=$!
stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}
trap stop EXIT

form=$(timeout 30 xdotool search --sync --onlyvisible --name '^Form1$' | head -n 1)
# Centres of Text1, Text2 and Command5 in pixels (their rectangles in twips divided by 15).
click() { xdotool mousemove --window "$form" "$1" "$2" click "${3:-1}"; sleep 0.2; }
click 116 100
xdotool type --delay 30 7.1
click 116 180
xdotool type --delay 30 50
click 888 48
click 888 48 3
sleep 0.3
xdotool key --delay 100 Down Down Return

if ! response=$(timeout 30 xdotool search --sync --onlyvisible --name '^5次 π形 — 7.1 MHz, 50 Ω$' |
    head -n 1); then
    echo "no response window appeared" >&2
    exit 1
fi
echo "response window $response is open"

python3 "$here/close_window.py" Form1 10
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program was still running 10 s after its window was closed" >&2
    exit 1
fi
trap - EXIT
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "the program ended with status $status" >&2; exit 1; }
echo "the response window closed with the calculator, which ended with status 0"
