#!/usr/bin/env bash
# Installs what is missing, builds the optimised program and starts the calculator.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<'MESSAGE'
No display found: neither DISPLAY nor WAYLAND_DISPLAY is set, so the window has nowhere to open.
Run the calculator on a virtual X server instead, for example:

    xvfb-run -s "-screen 0 1600x1000x24" bash scripts/run.sh

(xvfb-run comes with Debian's xvfb package: apt-get install xvfb xauth)
MESSAGE
    exit 1
fi

source scripts/packages.sh
bash scripts/install-deps.sh "${build_packages[@]}"

cmake --preset release
cmake --build --preset release
exec build/release/app/horomeru
