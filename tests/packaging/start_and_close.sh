#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs under an X server: starts a desktop entry's Exec line, checks that the process is the
# expected executable, waits for its window to be mapped, closes the window as a window manager
# would, and requires the program to end by itself with status 0.
#
#   start_and_close.sh EXPECTED_EXECUTABLE EXEC_LINE WINDOW_TITLE
set -euo pipefail

expected=$1 exec_line=$2 title=$3
here=$(cd "$(dirname "$0")" && pwd)

# Field codes such as %f stand for files to open; this program takes none.
read -ra command <<<"${exec_line//%[a-zA-Z]/}"
"${command[@]}" &
pid=$!

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# Until the shell's child has exec'd, /proc shows the shell; give it a moment.
want=$(readlink -f "$expected")
for _ in $(seq 50); do
    actual=$(readlink -f "/proc/$pid/exe" || true)
    [ "$actual" = "$want" ] && break
    sleep 0.1
done
if [ "$actual" != "$want" ]; then
    echo "'$exec_line' started '$actual', not '$expected'" >&2
    stop
    exit 1
fi

if ! python3 "$here/close_window.py" "$title" 60; then
    stop
    exit 1
fi

for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
    echo "the program was still running 10 s after its window was closed" >&2
    stop
    exit 1
fi
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "the program ended with status $status" >&2; exit 1; }
echo "the program ended with status 0 after its window was closed"
