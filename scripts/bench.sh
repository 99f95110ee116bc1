#!/usr/bin/env bash
# Builds an optimised tree and prints the benchmarks' figures. The tests' fake server is built too, for the
# session benchmark; the shell's benchmarks through a real browser are scripts/bench-shell.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=build/bench
bash scripts/build-page.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=ON -DKORVEL_BENCH=ON
cmake --build "$build" --target json_passthrough_bench session_bench
"$build/bench/json_passthrough_bench"
"$build/bench/session_bench"
