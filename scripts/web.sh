#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the web edition (wasm preset) and serves its page on 127.0.0.1 until Ctrl-C.
# Usage: scripts/web.sh [PORT]   (8000 by default; 0 lets the system pick a free port)
# The site is the folder build/wasm/web/site; any static web server can serve it as it is.
# The tests of the browser build, Node and headless Chromium included: cmake --workflow --preset wasm
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${web_build_packages[@]}"

cmake --preset wasm
cmake --build --preset wasm --target horomeru_web_site

site=build/wasm/web/site
port=${1:-8000}
exec /usr/bin/python3 - "$site" "$port" <<'PYTHON'
import sys
sys.path.insert(0, "web/tests")
import browser

site, port = sys.argv[1], int(sys.argv[2])
handler = lambda *a, **k: browser.QuietHandler(*a, directory=site, **k)
server = browser.http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
host, port = server.server_address
print(f"Serving {site} on http://{host}:{port}/ (Ctrl-C stops)", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PYTHON
