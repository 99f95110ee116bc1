#!/usr/bin/env bash
# Runs the end-to-end tests against built executables; ctest calls it inside scripts/with-keyring.sh.
#
#   tests/e2e/run-e2e.sh --install                        installs the pinned Playwright when it is stale
#   tests/e2e/run-e2e.sh HOST FAKE_SERVER [TEST_FILE...]  runs the test files (default: all of them)
#
# HOST must be a test build (KORVEL_TEST_HOOKS=ON): a release build opens no DevTools port.
set -euo pipefail
cd "$(dirname "$0")"

# The tests' own modules, and the test media server's, which the calls' tests start beside the fake server.
install_modules() {
  local dir
  for dir in . ../media_server; do
    if [ ! -d "$dir/node_modules" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
      (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
  done
}

if [ "${1:-}" = "--install" ]; then
  install_modules
  exit 0
fi
[ $# -ge 2 ] || {
  echo "usage: $0 --install | HOST FAKE_SERVER [TEST_FILE...]" >&2
  exit 2
}
KORVEL_E2E_HOST=$(readlink -f "$1")
KORVEL_E2E_FAKE_SERVER=$(readlink -f "$2")
export KORVEL_E2E_HOST KORVEL_E2E_FAKE_SERVER
shift 2
install_modules

files=("$@")
[ ${#files[@]} -gt 0 ] || files=(*.test.mjs)
# Each file starts its own hosts, one at a time; a few files at once keep the machine responsive.
exec node --test --test-concurrency=4 "${files[@]}"
