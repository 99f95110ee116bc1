#!/usr/bin/env bash
# Installs the page's packages and builds it into web/dist, which the native build embeds.
# With --check, the page's linters, type check and tests run first.
#
# The build is skipped when neither its inputs (every file under web/ but the packages and the output, plus the
# installed packages' lock) nor web/dist changed since the last build that succeeded: a rebuild writes every file
# of web/dist anew, and the native build would then repack the page and relink the client.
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

# Inside node_modules, so that a fresh install of the packages always builds anew.
stamp=node_modules/.cache/korvel-page-build.sha256
digest() { # the contents and names of the inputs, then of the output
  {
    find . \( -path ./node_modules -o -path ./dist \) -prune -o -type f -print0 | sort -z | xargs -0 sha256sum
    sha256sum node_modules/.package-lock.json
    if [ -f dist/index.html ]; then
      find dist -type f -print0 | sort -z | xargs -0 sha256sum
    else
      echo "no page built"
    fi
  } | sha256sum
}
if [ -f "$stamp" ] && [ "$(digest)" = "$(cat "$stamp")" ]; then
  echo "page: unchanged since its last build, web/dist kept"
  exit 0
fi
rm -f "$stamp"
npm run --silent build
mkdir -p "$(dirname "$stamp")"
digest >"$stamp"
