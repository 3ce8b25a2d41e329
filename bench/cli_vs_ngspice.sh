#!/usr/bin/env bash
# The command line against ngspice on the same sweep, both timed as whole processes.
#
#   bench/cli_vs_ngspice.sh [RUNS] [BUILD-DIR] [DESIGN...]
#       defaults: 41 runs, build/release, -f 7.1 -r 50 -n 5
#
# horomeru-cli writes the Touchstone file of a 1001-point sweep from 1 to 100 MHz; ngspice -b runs
# the netlist horomeru-cli exports for the same design and sweep (an .ac analysis of the same
# points and a .print of V(out)). Both write to /dev/null. Runs alternate, one of each first
# unmeasured to warm the caches, so a drift of the shared machine hits both alike. Printed: the
# median wall-clock and CPU times (user + system, from the kernel's accounting of children) of
# each and the ratios of the medians.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=${1:-41}
build=${2:-build/release}
shift $(($# < 2 ? $# : 2))
design=("$@")
[ ${#design[@]} -gt 0 ] || design=(-f 7.1 -r 50 -n 5)
sweep=(--sweep 1:100:1001)

command -v ngspice >/dev/null || { echo "ngspice is not installed (scripts/test.sh installs it)" >&2; exit 1; }
if [ ! -f "$build/build.ninja" ]; then
    cmake --preset release -B "$build" >/dev/null
fi
cmake --build "$build" -j2 --target horomeru-cli >/dev/null
cli=$(realpath "$build/app/horomeru-cli")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cli" "${design[@]}" "${sweep[@]}" --format spice >"$work/ladder.cir"
points=$(cd "$work" && ngspice -b ladder.cir 2>/dev/null | grep -c '^[0-9]' || true)
echo "design: ${design[*]} ${sweep[*]}; ngspice printed $points points"

python3 - "$runs" "$work" "$cli" "${design[@]}" "${sweep[@]}" <<'EOF'
import os
import resource
import statistics
import subprocess
import sys
import time

runs, work, cli, *arguments = sys.argv[1:]
programs = {
    "horomeru-cli": [cli, *arguments, "--format", "s2p"],
    "ngspice -b": ["ngspice", "-b", os.path.join(work, "ladder.cir")],
}


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command):
    cpu_before = children_cpu()
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                   cwd=work)
    wall = time.perf_counter() - start
    return wall * 1000, (children_cpu() - cpu_before) * 1000


for command in programs.values():  # warm-up, not measured
    timed(command)
walls = {name: [] for name in programs}
cpus = {name: [] for name in programs}
for _ in range(int(runs)):
    for name, command in programs.items():
        wall, cpu = timed(command)
        walls[name].append(wall)
        cpus[name].append(cpu)

print(f"{'':14}{'wall ms':>10}{'CPU ms':>10}   (medians of {runs} alternating runs)")
for name in programs:
    print(f"{name:14}{statistics.median(walls[name]):10.2f}{statistics.median(cpus[name]):10.2f}")
wall_ratio = statistics.median(walls["ngspice -b"]) / statistics.median(walls["horomeru-cli"])
cpu_cli = statistics.median(cpus["horomeru-cli"])
cpu_ratio = statistics.median(cpus["ngspice -b"]) / cpu_cli if cpu_cli > 0 else float("inf")
print(f"ngspice / horomeru-cli: {wall_ratio:.1f}x wall, {cpu_ratio:.1f}x CPU")
print(f"load average: {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
EOF
