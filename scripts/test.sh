#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test. CI runs exactly this.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

echo "== style"
bash scripts/check-format.sh

echo "== page: install, check, test, build"
bash scripts/build-page.sh --check

echo "== art"
node --test tools/art/
node tools/art/check-font.mjs

echo "== native: build with the address and undefined-behaviour sanitizers"
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_SANITIZE=ON
cmake --build "$build"

echo "== release build: no test hooks may be compiled in"
release=build/release
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEL_TESTS=OFF -DKORVEL_BENCH=OFF >/dev/null
cmake --build "$release" --target korvel-zari
if strings "$release/native/app/korvel-zari" | grep -qE 'KORVEL_TEST_|remote-debugging-port|--headless'; then
  echo "release build: test hooks found in korvel-zari" >&2
  exit 1
fi

echo "== native tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
