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

exec bash scripts/bench-hosts.sh "${1:-}" bench/call_setup_bench.mjs -- "${@:2}"
