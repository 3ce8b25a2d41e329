#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS [FUZZER...]
# Runs each fuzzer (all of them when none is named) from BUILD_DIR (an asan-preset build) for
# SECONDS on one core, starting from its committed seeds in fuzz/corpus/<name>. New inputs go to a
# scratch corpus inside BUILD_DIR, crash inputs to BUILD_DIR/fuzz-artifacts/. Exits non-zero when
# a fuzzer finds anything.
set -euo pipefail

# name, seed folder under fuzz/corpus, dictionary under fuzz/, longest input in bytes. The
# Touchstone inputs are longer: enough for every keyword and a few dozen frequencies.
fuzzers=(
    "calc_fuzzer calc calc.dict 4096"
    "touchstone_fuzzer touchstone touchstone.dict 8192"
    "json_fuzzer json json.dict 4096"
    "web_view_fuzzer web_view web_view.dict 512"
    "web_band_fuzzer web_band web_view.dict 512"
    "cli_fuzzer cli cli.dict 1024"
    "design_fuzzer design json.dict 4096"
    "measured_fuzzer measured touchstone.dict 8192"
)

if [[ $# -lt 2 || ! $2 =~ ^[0-9]+$ ]]; then
    echo "usage: $0 BUILD_DIR SECONDS [FUZZER...]" >&2
    exit 2
fi
root="$(cd "$(dirname "$0")/.." && pwd)"
if [[ ! -d $1 ]]; then
    echo "no build directory $1; configure one with: cmake --preset asan -B $1" >&2
    exit 2
fi
build_dir="$(cd "$1" && pwd)"
seconds="$2"
shift 2
wanted=("$@")

run_fuzzer() {
    local name=$1 seeds=$2 dictionary=$3 max_len=$4
    if [[ -f "$build_dir/build.ninja" ]]; then
        cmake --build "$build_dir" --target "$name" -j2
    fi
    fuzzer="$build_dir/fuzz/$name"
    if [[ ! -x "$fuzzer" ]]; then
        echo "no fuzzer at $fuzzer; configure with: cmake --preset asan -B $build_dir" >&2
        exit 2
    fi

    corpus="$build_dir/fuzz-corpus/$name"
    artifacts="$build_dir/fuzz-artifacts"
    mkdir -p "$corpus" "$artifacts"
    # The committed seeds stay untouched: the fuzzer writes only into the scratch copy.
    cp -n "$root/fuzz/corpus/$seeds"/* "$corpus"/

    # Stack traces need llvm-symbolizer, which Debian installs under a versioned name only.
    if [[ -z ${ASAN_SYMBOLIZER_PATH:-} ]]; then
        for candidate in llvm-symbolizer llvm-symbolizer-14 /usr/lib/llvm-14/bin/llvm-symbolizer; do
            if command -v "$candidate" >/dev/null; then
                export ASAN_SYMBOLIZER_PATH="$(command -v "$candidate")"
                break
            fi
        done
    fi
    export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
    export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

    log="$build_dir/fuzz-$name.log"
    echo "$name: fuzzing for ${seconds} s; log in $log"
    # One process, one core: the machine is shared.
    local status=0
    "$fuzzer" \
        -max_total_time="$seconds" \
        -max_len="$max_len" \
        -timeout=10 \
        -print_final_stats=1 \
        -dict="$root/fuzz/$dictionary" \
        -artifact_prefix="$artifacts/" \
        "$corpus" >"$log" 2>&1 || status=$?

    grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true
    executions="$(sed -n 's/^stat::number_of_executed_units:[[:space:]]*//p' "$log" | tail -n 1)"
    per_second="$(sed -n 's/^stat::average_exec_per_sec:[[:space:]]*//p' "$log" | tail -n 1)"
    echo "executions: ${executions:-unknown} (${per_second:-unknown}/s)"

    if [[ $status -ne 0 ]]; then
        tail -n 60 "$log" >&2
        echo "$name failed (exit $status); reproducer under $artifacts" >&2
        return 1
    fi
}

failed=0
for entry in "${fuzzers[@]}"; do
    read -r name seeds dictionary max_len <<<"$entry"
    if [[ ${#wanted[@]} -gt 0 && ! " ${wanted[*]} " =~ " $name " ]]; then
        continue
    fi
    run_fuzzer "$name" "$seeds" "$dictionary" "$max_len" || failed=1
done
exit "$failed"
