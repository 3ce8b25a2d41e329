#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the browser build (wasm preset) and serves its page on 127.0.0.1 until Ctrl-C.
# Usage: scripts/web.sh [PORT]   (8000 by default; 0 lets the system pick a free port)
# The tests of the browser build, Node and headless Chromium included: cmake --workflow --preset wasm
set -euo pipefail
cd "$(dirname "$0")/.."

# Debian packages of the browser build; the tests add chromium, chromium-driver, python3-selenium.
web_build_packages=(cmake ninja-build emscripten libgtest-dev python3 python3-fonttools
    python3-brotli fonts-ipafont-gothic)
bash scripts/install-deps.sh "${web_build_packages[@]}"

cmake --preset wasm
cmake --build --preset wasm --target horomeru_web horomeru_web_font

site=build/wasm/web/site
port=${1:-8000}
echo "Serving $site on http://127.0.0.1:$port/ (the system's choice of port if 0; Ctrl-C stops)"
exec /usr/bin/python3 -m http.server --bind 127.0.0.1 --directory "$site" "$port"
