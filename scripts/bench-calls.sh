#!/usr/bin/env bash
# Prints the personal calls' figures through two real hosts, the fake server and the test media server
# (headless, no display needed): the time from the callee's accept to both sides receiving sound, and the CPU
# of a host's process tree with no call, in a call with the engine's noise suppression and in one with the
# page's own filter. Not part of the tests.
#
#   scripts/bench-calls.sh [BUILD_DIR [ROUNDS [SECONDS]]]
#     BUILD_DIR: a test build (hooks on) that has the host and the fake server built already; without it,
#     build/bench-shell is configured and built. ROUNDS of call setup (10), SECONDS of each CPU window (20).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-}
if [ -z "$build" ]; then
  bash scripts/setup.sh
  build=build/bench-shell
  bash scripts/build-page.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=ON -DKORVEL_TEST_HOOKS=ON \
    -DKORVEL_BENCH=ON >/dev/null
  cmake --build "$build" --target korvel-zari korvel-fake-server
fi
bash tests/e2e/run-e2e.sh --install
host=$(readlink -f "$build/native/app/korvel-zari")
server=$(readlink -f "$build/tests/fake_server/korvel-fake-server")
# The keyring's bus and daemon talk on stderr; the figures are on stdout.
scripts/with-keyring.sh env KORVEL_E2E_HOST="$host" KORVEL_E2E_FAKE_SERVER="$server" \
  node --no-warnings bench/call_setup_bench.mjs "${@:2}" 2> >(grep -v '^dbus-daemon' >&2)
