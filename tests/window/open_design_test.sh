#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `horomeru FILE`, as a file manager starts it, on a real X server: the calculator opens, computes
# the design file's order and opens its response window; a file that is no design leaves a warning
# and no response window. Closing the calculator then ends the program with status 0.
# Usage: open_design_test.sh PATH/TO/horomeru
set -euo pipefail

program=$(realpath "$1")
readonly patience=300 # tenths of a second, generous for the sanitizer build

# shellcheck source=../../scripts/private-xvfb.sh
source "$(dirname "$0")/../../scripts/private-xvfb.sh"
# Its EXIT trap stops the server and the program in $program_pid, and removes $work.
open_private_display || exit 1

wait_for() { # window name pattern; prints the window id
    local found=""
    for ((tick = 0; tick < patience; ++tick)); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        [ -n "$found" ] && break
        sleep 0.1
    done
    [ -n "$found" ] || return 1
    echo "$found"
}

close_and_expect_0() {
    python3 "$(dirname "$0")/../packaging/close_window.py" Form1 10
    for ((tick = 0; tick < patience; ++tick)); do
        kill -0 "$program_pid" 2>/dev/null || break
        sleep 0.1
    done
    local status=0
    wait "$program_pid" || status=$?
    program_pid=
    [ "$status" -eq 0 ] || { echo "FAIL: the program ended with status $status" >&2; exit 1; }
}

cat >"$work/lpf7.horomeru" <<'DESIGN'
{"format": "horomeru-design", "version": 1,
 "inputs": {"frequency": "14.2", "resistance": "50"}, "order": 7, "form": "pi",
 "conditions": {"operatingMHz": 14.05, "powerW": 100}, "note": "20 m"}
DESIGN
QT_QPA_PLATFORM=xcb "$program" "$work/lpf7.horomeru" &
program_pid=$!
wait_for '^Form1$' >/dev/null || { echo "FAIL: no calculator window" >&2; exit 1; }
wait_for '^7次 π形 — 14.2 MHz, 50 Ω$' >/dev/null ||
    { echo "FAIL: the design's response window did not open" >&2; exit 1; }
echo "horomeru FILE opened the response window of the design"
close_and_expect_0

printf '{"format": "horomeru-design", "version": 2}\n' >"$work/newer.horomeru"
QT_QPA_PLATFORM=xcb "$program" "$work/newer.horomeru" &
program_pid=$!
wait_for '^Form1$' >/dev/null || { echo "FAIL: no calculator window" >&2; exit 1; }
# The refusal is a warning box of the calculator's own title over the form; closed, as its OK.
wait_for '^ホロメル$' >/dev/null || { echo "FAIL: no warning for a newer design file" >&2; exit 1; }
python3 "$(dirname "$0")/../packaging/close_window.py" ホロメル 10
sleep 0.5
if xdotool search --onlyvisible --name '次 .形 — ' >/dev/null 2>&1; then
    echo "FAIL: a response window opened for a refused file" >&2
    exit 1
fi
echo "a newer design file was refused with a warning and nothing opened"
close_and_expect_0
