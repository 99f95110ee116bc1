#!/usr/bin/env bash
# Installs the page's packages and builds it into web/dist, which the native build embeds.
# With --check, the page's linters, type check and tests run first.
set -euo pipefail
cd "$(dirname "$0")/../web"

if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
if [ "${1:-}" = "--check" ]; then
  npm run --silent lint
  npm run --silent typecheck
  npm test --silent
fi
npm run --silent build
