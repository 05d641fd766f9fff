#!/usr/bin/env bash
# bench/run.sh: every figure of the README's Performance section, measured on
# this machine. Builds in release mode into build-bench/ (apart from the
# build/ of ./build.sh), then runs the front end's benchmarks, the editor
# round trip, the server's memory and the package manager's install from a
# repository of many tags. Each line printed carries the load
# average (1, 5 and 15 minutes, from /proc/loadavg) at the moment it was
# printed: the figures move with the load, so read them beside it. A figure
# past its bound is reported where it stands (ERROR OCCURRED, PAST THE
# BOUND), the run goes on, and at its end the sections with such figures are
# named and the exit status is 1. Needs what ./build.sh installs; it is no
# part of the tests.
#
#   bench/run.sh            everything
#   bench/run.sh REPEATS    the front end's benchmarks with REPEATS repetitions (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."

repetitions=${1:-5}
build=build-bench
jobs=$(($(nproc) > 3 ? 3 : $(nproc)))

# Appends the load average to every line read.
with_load() {
    local line
    while IFS= read -r line; do
        printf '%s   [load %s]\n' "$line" "$(cut -d' ' -f1-3 /proc/loadavg)"
    done
}

section() {
    printf '\n'
    printf '== %s ==\n' "$1" | with_load
}

# Runs a section's command, its lines printed with the load; a section whose
# command fails or prints a figure past its bound is kept for the end.
past_bound=()
measure() {
    local name=$1 output status=0
    shift
    output=$(mktemp)
    "$@" 2>&1 | with_load | tee "$output" || status=$?
    if [ "$status" -ne 0 ] || grep -qE 'ERROR OCCURRED|PAST THE BOUND' "$output"; then
        past_bound+=("$name")
    fi
    rm -f "$output"
}

if [ ! -d tests/вокра_lsp/client/node_modules ]; then
    (cd tests/вокра_lsp/client && npm ci --no-audit --no-fund --loglevel=error)
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$jobs" \
    --target vokra_lsp semantic_bench productions_bench generated_program vokra_pakety

server=$build/src/bin/вокра_lsp/вокра_lsp
generator=$build/bench/semantic/generated_program

section "front end and the texts built to be slow: medians of $repetitions repetitions (строк/с = lines per second, ×UTF8 = multiple of the decoding pass, ×10000строк = multiple of the 10 000-line check)"
front_end() {
    "$build/bench/semantic/semantic_bench" \
        --benchmark_repetitions="$repetitions" --benchmark_report_aggregates_only=true \
        | grep -E '^(Benchmark|-+$|.*_median|.*ERROR OCCURRED)'
}
measure "front end" front_end

section "editor round trip, didChange to publishDiagnostics"
measure "round trip" node bench/semantic/didchange.js "$server" "$generator"

section "memory of the server: checks at most 8 times the document, back within 8 MB of the rest once every document is closed, every message within max(64 MB, 16 × its body)"
measure "memory" node bench/semantic/memory.js "$server" "$generator" "$build/bench/semantic/semantic_bench"

# Each production measures its own rounds: one run, without repetitions.
productions=$build/bench/semantic/productions_bench
section "every production of the grammar at two sizes, checked and hovered, completed and looked up as the server does (×10000строк at the larger size, меньший at the smaller, показатель = growth exponent; an error past 6 or 1.3)"
measure "productions" "$productions"

section "memory of the server for every production of the grammar at its larger size"
measure "memory of the productions" node bench/semantic/productions_memory.js "$server" "$generator" "$productions"

section "package manager: a repository of 100 000 tags, against its own git ls-remote"
measure "package manager" bench/packages/many_tags.sh "$build/src/bin/вокра_пакеты/вокра_пакеты"

if [ ${#past_bound[@]} -gt 0 ]; then
    printf '\npast a bound: %s\n' "${past_bound[*]}" | with_load
    exit 1
fi
