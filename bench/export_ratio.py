#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Two builds of horomeru-cli against each other on the exports of a 100,001-point sweep (JSON, CSV,
Touchstone), run alternately; prints the median wall time of each and their ratio. For a change
to how numbers are written: is the new build any slower?

Usage: python3 bench/export_ratio.py OLD_CLI NEW_CLI [RUNS]   (15 runs by default)
"""
import statistics
import subprocess
import sys
import time

DESIGN = ["-f", "7.1", "-r", "50", "-n", "5", "--sweep", "0.71:71:100001"]
FORMATS = ["json", "csv", "s2p"]


def seconds(cli, output_format):
    start = time.perf_counter()
    subprocess.run([cli, *DESIGN, "--format", output_format], check=True,
                   stdout=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    old, new = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 15
    for output_format in FORMATS:
        # The same bytes first: a faster build that writes other texts would prove nothing.
        texts = [subprocess.run([cli, *DESIGN, "--format", output_format], check=True,
                                capture_output=True).stdout for cli in (old, new)]
        same = "same bytes" if texts[0] == texts[1] else "DIFFERENT BYTES"
        times = {old: [], new: []}
        for _ in range(runs):
            for cli in (old, new):
                times[cli].append(seconds(cli, output_format))
        old_median, new_median = statistics.median(times[old]), statistics.median(times[new])
        print(f"{output_format:5} old {old_median * 1000:8.1f} ms  new {new_median * 1000:8.1f} ms"
              f"  new/old {new_median / old_median:5.3f}  ({same}, {len(texts[0])} bytes)")


if __name__ == "__main__":
    main()
