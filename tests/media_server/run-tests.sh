#!/usr/bin/env bash
# Runs the media server's contract tests; ctest calls it.
#
#   tests/media_server/run-tests.sh --install     installs the pinned packages when they are stale
#   tests/media_server/run-tests.sh [TEST_FILE...] runs the test files (default: all of them)
#
# The test page is bundled from web/node_modules (the page's own client and vite), installed here if missing.
set -euo pipefail
cd "$(dirname "$0")"

install_modules() {
  if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
  fi
  if [ ! -d ../../web/node_modules ] || [ ../../web/package-lock.json -nt ../../web/node_modules/.package-lock.json ]; then
    (cd ../../web && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

if [ "${1:-}" = "--install" ]; then
  install_modules
  exit 0
fi
install_modules
files=("$@")
[ ${#files[@]} -gt 0 ] || files=(*.test.mjs)
exec node --test --test-concurrency=2 "${files[@]}"
