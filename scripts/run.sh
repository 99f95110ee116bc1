#!/usr/bin/env bash
# Sets up the machine, builds a development client and starts it against the fake chat server on this
# machine. Register with one of the invite codes it prints. Closing the window stops the server too.
#
# The development build trusts one more certificate authority, made under the build tree for the fake
# server and trusted by nothing else; a release build (-DKORVEL_TESTS=OFF) has none of these hooks.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ]; then
  echo "run: no display (DISPLAY is not set): the client needs a desktop session to show its window." >&2
  echo "run: without one, the tests run it headless: bash scripts/test.sh" >&2
  exit 1
fi

bash scripts/setup.sh
build=build/run
bash scripts/build-page.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=ON -DKORVEL_TEST_HOOKS=ON \
  -DKORVEL_BENCH=OFF >/dev/null
cmake --build "$build" --target korvel-zari korvel-fake-server

dev="$PWD/$build/dev"
mkdir -p "$dev"
server_out="$dev/fake-server.out"
"$build/tests/fake_server/korvel-fake-server" --cert-dir "$dev/ca" --invites 3 >"$server_out" 2>&1 &
server_pid=$!
stop_server() {
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
}
trap stop_server EXIT

url=""
for _ in $(seq 100); do
  url=$(awk '/^listening /{print $2; exit}' "$server_out")
  [ -n "$url" ] && break
  kill -0 "$server_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$url" ]; then
  echo "run: the fake chat server did not start:" >&2
  cat "$server_out" >&2
  exit 1
fi
sleep 0.1 # the invite lines follow the listening line in the same flush
echo "run: fake chat server at $url"
awk '/^invite /{print "run: invite code " $2}' "$server_out"

# Its own data folder, so a development run never touches the installed client's remembered sign-in.
status=0
KORVEL_TEST_CHAT_URL="$url" KORVEL_TEST_CA_FILE="$dev/ca/ca.pem" KORVEL_TEST_DATA_DIR="$dev/data" \
  "$build/native/app/korvel-zari" || status=$?
exit "$status"
