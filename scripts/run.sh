#!/usr/bin/env bash
# Sets up the machine, builds the client and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=build/run
bash scripts/build-page.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=OFF
cmake --build "$build"
echo "The client has no window yet: the native core builds, but the shell that shows the page is not built yet."
