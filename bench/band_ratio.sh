#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: bench/band_ratio.sh [BUILD_DIR]   (default build/release, a `cmake --preset release`)
# Runs band_bench with 15 interleaved repetitions and prints the median time of a band comparison
# (three families, orders 3 to 9: fifteen ladders) over the median of fifteen single analyses.
set -euo pipefail
build_dir="${1:-build/release}"
cmake --build "$build_dir" --target band_bench -j2 >/dev/null
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$build_dir/bench/band_bench" --benchmark_repetitions=15 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null
python3 - "$json" <<'PYTHON'
import json
import sys

medians = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
           if b.get("aggregate_name") == "median"}
band, single = medians["BM_BandComparison"], medians["BM_SingleAnalyses"]
print(f"band comparison {band['real_time']:.2f} ms, 15 single analyses {single['real_time']:.2f} ms,"
      f" ratio of medians {band['real_time'] / single['real_time']:.2f} real,"
      f" {band['cpu_time'] / single['cpu_time']:.2f} CPU")
PYTHON
