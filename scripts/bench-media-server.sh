#!/usr/bin/env bash
# Prints the figures of the tests' loopback media server with the page's web client in headless Chromium:
# mouth-to-ear delay of a tone against two peer connections straight to each other, and the server's CPU per
# forwarded audio stream. Needs no build of the client and no display. Not part of the tests.
#
#   scripts/bench-media-server.sh [TONES] [CPU_SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

bash tests/media_server/run-tests.sh --install
node --no-warnings bench/media_server_bench.mjs "$@"
