#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then builds and runs every test in the normal and the sanitizer build,
# gives the fuzzer a short run under the sanitizers, and builds and tests the web edition (its
# core under Node, its page in headless Chromium).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${test_packages[@]}"
# npm fetches the accessibility audit for the browser tests. A Node from elsewhere brings its own
# npm, which Debian's package would conflict with.
command -v npm >/dev/null || bash scripts/install-deps.sh npm

for preset in dev asan; do
    echo "=== $preset build"
    cmake --workflow --preset "$preset"
done

echo "=== fuzzing (asan build)"
bash scripts/fuzz.sh build/asan 30

echo "=== web build"
cmake --workflow --preset wasm
