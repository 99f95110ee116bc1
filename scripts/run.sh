#!/usr/bin/env bash
# Sets up the machine, builds a development client and starts it against the fake chat server on this
# machine, with the test media server beside it for calls. Register with one of the invite codes it prints.
# Closing the window stops both servers too.
#
#   bash scripts/run.sh           the accounts, friends, invites and remembered sign-in of the last run are kept
#   bash scripts/run.sh --fresh   forgets all of them first: a new, empty server and a signed-out client
#
# Everything a run keeps lives in build/run/dev: the fake server's certificate authority (trusted by this
# development build and by nothing else; a release build has none of these hooks) and state, the client's
# data folder, and a keyring of its own (scripts/with-keyring.sh), so that "remember me" works on a desktop
# without a Secret Service and a development run never touches the installed client's sign-in. A run with
# nothing changed rebuilds nothing and starts at once.
set -euo pipefail
cd "$(dirname "$0")/.."

fresh=""
case "${1:-}" in
"") ;;
--fresh) fresh=1 ;;
*)
  echo "usage: bash scripts/run.sh [--fresh]" >&2
  exit 2
  ;;
esac

if [ -z "${DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY is not set): the client needs a desktop session to show its window." >&2
  echo "run: without one, the tests run it headless: bash scripts/test.sh" >&2
  exit 1
fi

bash scripts/setup.sh
build=build/run
bash scripts/build-page.sh
# Configured once; the build itself reconfigures when a CMakeLists.txt changes.
options=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=ON -DKORVEL_TEST_HOOKS=ON -DKORVEL_BENCH=OFF)
if [ ! -f "$build/build.ninja" ] || [ "$(cat "$build/run-options" 2>/dev/null)" != "${options[*]}" ]; then
  cmake -S . -B "$build" "${options[@]}" >/dev/null
  echo "${options[*]}" >"$build/run-options"
fi
cmake --build "$build" --target korvel-zari korvel-fake-server

dev="$PWD/$build/dev"
if [ -n "$fresh" ]; then
  echo "run: starting afresh: the development server's accounts, the keyring and the client's data are removed"
  rm -rf "$dev/server" "$dev/server-port" "$dev/keyring" "$dev/data"
fi
mkdir -p "$dev"
server_out="$dev/fake-server.out"
server_pid=""
media_pid=""
stop_server() {
  [ -z "$server_pid" ] && return
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  server_pid=""
}
stop_servers() {
  stop_server
  [ -z "$media_pid" ] && return
  kill "$media_pid" 2>/dev/null || true
  wait "$media_pid" 2>/dev/null || true
}
trap stop_servers EXIT

# The media server first: the fake server hands out its address. Both serve the same test authority's
# certificate, which the fake server's binary makes, and the media server checks the tokens that the fake
# server signs with the key kept here.
media_dir=tests/media_server
if [ ! -d "$media_dir/node_modules" ] || [ "$media_dir/package-lock.json" -nt "$media_dir/node_modules/.package-lock.json" ]; then
  (cd "$media_dir" && npm ci --no-audit --no-fund --loglevel=error)
fi
"$build/tests/fake_server/korvel-fake-server" --make-certificates "$dev/ca" >/dev/null
media_key="$dev/media-token.key"
[ -s "$media_key" ] || (umask 077 && head -c 32 /dev/urandom >"$media_key")
media_out="$dev/media-server.out"
node "$media_dir/server.mjs" --port 0 --cert "$dev/ca/server.pem" --key "$dev/ca/server.key" \
  --token-key-file "$media_key" >"$media_out" 2>&1 &
media_pid=$!
media_url=""
for _ in $(seq 100); do
  media_url=$(awk '/^listening /{print $2; exit}' "$media_out")
  [ -n "$media_url" ] && break
  kill -0 "$media_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$media_url" ]; then
  echo "run: the test media server did not start:" >&2
  cat "$media_out" >&2
  exit 1
fi
echo "run: test media server at $media_url"
# Sets url once the server listens on PORT (0: any free one); leaves it empty when the server did not start.
url=""
start_server() {
  "$build/tests/fake_server/korvel-fake-server" --cert-dir "$dev/ca" --state-dir "$dev/server" --invites 3 \
    --port "$1" --media-url "$media_url" --media-key-file "$media_key" >"$server_out" 2>&1 &
  server_pid=$!
  url=""
  for _ in $(seq 100); do
    url=$(awk '/^listening /{print $2; exit}' "$server_out")
    [ -n "$url" ] && return
    kill -0 "$server_pid" 2>/dev/null || return
    sleep 0.1
  done
}

# The same port on every run: the client remembers a sign-in for the server's address, port included.
port_file="$dev/server-port"
port=$(cat "$port_file" 2>/dev/null || echo 0)
start_server "$port"
if [ -z "$url" ] && [ "$port" != 0 ] && grep -q "cannot listen" "$server_out"; then
  echo "run: port $port of the last run is taken; the server starts on another, so a remembered sign-in" \
    "is not restored this time" >&2
  stop_server
  start_server 0
fi
if [ -z "$url" ]; then
  echo "run: the fake chat server did not start:" >&2
  cat "$server_out" >&2
  echo "run: to start with a new, empty server instead: bash scripts/run.sh --fresh" >&2
  exit 1
fi
[ "$port" != 0 ] || echo "$url" | sed -E 's|^https://127\.0\.0\.1:([0-9]+)/.*|\1|' >"$port_file"
sleep 0.1 # the invite lines follow the listening line in the same flush
echo "run: fake chat server at $url"
awk '/^invite /{print "run: invite code " $2}' "$server_out"

status=0
bash scripts/with-keyring.sh --keep "$dev/keyring" --display \
  env KORVEL_TEST_CHAT_URL="$url" KORVEL_TEST_CA_FILE="$dev/ca/ca.pem" KORVEL_TEST_DATA_DIR="$dev/data" \
  KORVEL_TEST_MEDIA_URL="$media_url" KORVEL_TEST_CALLS=1 \
  "$PWD/$build/native/app/korvel-zari" || status=$?
exit "$status"
