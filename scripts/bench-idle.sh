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

exec bash scripts/bench-hosts.sh "${1:-}" bench/idle_bench.mjs -- "${2:-60}"
