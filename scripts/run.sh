#!/usr/bin/env bash
# Installs what is missing, builds the program with the release preset and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MESSAGE'
No display found: neither DISPLAY nor WAYLAND_DISPLAY is set, so the window has nowhere to open.
Run the calculator on a virtual X server instead, for example:

    xvfb-run -s "-screen 0 1600x1000x24" bash scripts/run.sh

(xvfb-run comes with Debian's xvfb and xauth packages.)
MESSAGE
    exit 1
fi

source scripts/packages.sh
bash scripts/install-deps.sh "${build_packages[@]}"

# The program alone: its own build folder, without the tests and benchmarks and their packages.
build=build/run
cmake --preset release -B "$build" -DHOROMERU_BUILD_TESTS=OFF -DHOROMERU_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target horomeru
exec "$build/app/horomeru"
