#!/usr/bin/env bash
# Builds an optimised tree and prints the benchmarks' figures.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=build/bench
bash scripts/build-page.sh
# The shell's bench drives a headless browser, which only the test hooks offer.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_TEST_HOOKS=ON
cmake --build "$build"
"$build/bench/json_passthrough_bench"
"$build/bench/shell_ipc_bench"
