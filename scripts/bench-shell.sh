#!/usr/bin/env bash
# Builds an optimised test build of the host and prints the shell's figures: cold start and the bridge's
# round trip against a bare Chromium showing the same page, the process tree's memory, and the raw IPC
# transfers of 8 and 50 MiB each way; then a signed-in host left idle (scripts/bench-idle.sh), the chat's
# through two hosts (scripts/bench-chat.sh), its media transfers through a host against a bare DevTools
# client (scripts/bench-media.sh), the tests' media server's (scripts/bench-media-server.sh) and a personal
# call's set-up and CPU through two hosts (scripts/bench-calls.sh). Headless throughout; no display is needed.
# Not part of the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
build=build/bench-shell
bash scripts/build-page.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=ON -DKORVEL_TEST_HOOKS=ON \
  -DKORVEL_BENCH=ON >/dev/null
cmake --build "$build" --target korvel-zari shell_ipc_bench korvel-fake-server

node --experimental-websocket --no-warnings bench/shell_start_bench.mjs "$build/native/app/korvel-zari" web/dist 5
echo "shell: raw IPC transfers, at the shell level (stand-in commands; the real ones: scripts/bench-media.sh)"
"$build/bench/shell_ipc_bench"
bash scripts/bench-idle.sh "$build"
bash scripts/bench-chat.sh "$build"
bash scripts/bench-media.sh "$build"
bash scripts/bench-media-server.sh
bash scripts/bench-calls.sh "$build"
