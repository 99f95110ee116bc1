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

exec bash scripts/bench-hosts.sh "${1:-}" bench/media_bench.mjs --experimental-websocket -- "${@:2}"
