#!/usr/bin/env bash
# Runs one benchmark that drives real hosts as the end-to-end tests do, inside a throw-away keyring, with the
# keyring's own chatter kept off the figures. The bench-*.sh scripts of the features call it.
#
#   scripts/bench-hosts.sh BUILD_DIR BENCH_FILE [NODE_FLAG...] -- [ARG...]
#     BUILD_DIR: a test build (hooks on) with the host and the fake server built; empty: build/bench-shell is
#     configured and built. NODE_FLAG: flags for node before the file. ARG: the benchmark's own arguments.
set -euo pipefail
cd "$(dirname "$0")/.."

build=$1
bench=$2
shift 2
node_flags=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  node_flags+=("$1")
  shift
done
[ "${1:-}" = "--" ] && shift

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
  node --no-warnings "${node_flags[@]}" "$bench" "$@" 2> >(grep -v '^dbus-daemon' >&2)
