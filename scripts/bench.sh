#!/usr/bin/env bash
# Builds an optimised tree and prints the benchmarks' figures.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=build/bench
bash scripts/build-page.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF
cmake --build "$build"
"$build/bench/json_passthrough_bench"
