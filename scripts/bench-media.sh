#!/usr/bin/env bash
# Prints the chat's media figures through a real host and the fake server (headless, no display needed): 50 MiB
# down through chat_media and up through chat_send_file against a bare DevTools client moving the same bytes
# with the same Fetch calls, curl on the media route beside them, and a cached 4 MiB photo against the page
# reading the same bytes from a file. Not part of the tests.
#
#   scripts/bench-media.sh [BUILD_DIR [ROUNDS [PHOTO_READS]]]
#     BUILD_DIR: a test build (hooks on) that has the host and the fake server built already; without it,
#     build/bench-shell is configured and built. ROUNDS of each 50 MiB transfer (5), PHOTO_READS (30).
#     KORVEL_BENCH_PERF=DIR samples the host with perf while each measurement runs.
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
  ${KORVEL_BENCH_PERF:+KORVEL_BENCH_PERF="$KORVEL_BENCH_PERF"} \
  node --experimental-websocket --no-warnings bench/media_bench.mjs "${@:2}" 2> >(grep -v '^dbus-daemon' >&2)
