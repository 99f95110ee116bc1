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
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_SANITIZE=ON -DKORVEL_TESTS=ON \
  -DKORVEL_TEST_HOOKS=ON -DKORVEL_BENCH=ON
cmake --build "$build"

# A plain configure is the product: every file compiles through a guard against the hooks' switch, and the
# hooks' source belongs to no target. The client built so must ignore every test variable.
echo "== release build: the product ignores every test variable"
release=build/release
cmake -S . -B "$release" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$release" --target korvel-zari
bash scripts/with-keyring.sh tests/product_build/ignores_test_variables.sh "$release/native/app/korvel-zari"

echo "== native tests"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
