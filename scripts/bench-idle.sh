#!/usr/bin/env bash
# Prints the figures of a signed-in host left idle with its friends pane open (headless, no display needed):
# the CPU and wakeups of the host, its page and the browser's other processes, and the tree's memory. Not part
# of the tests.
#
#   scripts/bench-idle.sh [BUILD_DIR] [SECONDS]   BUILD_DIR: a test build (hooks on) that has the host and the
#                                                 fake server built already; without it, build/bench-shell is
#                                                 configured and built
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
  node --no-warnings bench/idle_bench.mjs "${2:-60}" 2> >(grep -v '^dbus-daemon' >&2)
