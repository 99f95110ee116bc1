#!/usr/bin/env bash
# Prints the chat's figures through two real hosts and the fake server (headless, no display needed): the CPU
# of a host's process tree with a chat open and idle against none open, and the time from a send on one host to
# the message painted on the other. Not part of the tests.
#
#   scripts/bench-chat.sh [BUILD_DIR]   BUILD_DIR: a test build (hooks on) that has the host and the fake server
#                                       built already; without it, build/bench-shell is configured and built
set -euo pipefail
cd "$(dirname "$0")/.."

exec bash scripts/bench-hosts.sh "${1:-}" bench/chat_bench.mjs
