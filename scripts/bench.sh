#!/usr/bin/env bash
# Builds an optimised tree and prints every benchmark's figures in one run: the JSON pass-through and the
# session's requests here (the tests' fake server is built too, for the session benchmark), then the shell's
# and the features' through real browsers (scripts/bench-shell.sh, which also runs on its own).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=build/bench
bash scripts/build-page.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=ON -DKORVEL_BENCH=ON
cmake --build "$build" --target json_passthrough_bench session_bench
"$build/bench/json_passthrough_bench"
"$build/bench/session_bench"
bash scripts/bench-shell.sh
