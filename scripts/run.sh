#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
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

# The program alone, as users get it: no tests or benchmarks, so none of their packages.
cmake --preset package
cmake --build --preset package --target horomeru
exec build/package/app/horomeru
