#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, then builds and runs every test in the normal and the sanitizer build,
# and gives the fuzzer a short run under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
bash scripts/install-deps.sh "${test_packages[@]}"

for preset in dev asan; do
    echo "=== $preset build"
    cmake --workflow --preset "$preset"
done

echo "=== fuzzing (asan build)"
bash scripts/fuzz.sh build/asan 30
