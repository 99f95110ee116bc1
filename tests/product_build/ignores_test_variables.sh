#!/usr/bin/env bash
# The product client, started with every test variable of the test builds set, must act as if none were set:
# its data in the user's XDG data folder and not in KORVEL_TEST_DATA_DIR, a window on the display rather than
# a headless browser, no DevToolsActivePort and no TCP port listened on by any process of its tree.
#
#   scripts/with-keyring.sh tests/product_build/ignores_test_variables.sh CLIENT
#
# Runs inside scripts/with-keyring.sh, whose home is a throw-away folder; brings up its own X server.
set -euo pipefail

readonly start_timeout_tenths=300 # 30 s for the browser to come up and load its profile
readonly settle_seconds=3         # then time for anything a test hook would have opened
readonly stop_timeout_tenths=150

die() {
  echo "product build: $*" >&2
  exit 1
}

[ $# -eq 1 ] || die "usage: $0 CLIENT"
client=$(readlink -f "$1")
[ -x "$client" ] || die "$1 is not an executable"
[ "${KORVEL_THROWAWAY_KEYRING:-}" = 1 ] || die "run me through scripts/with-keyring.sh: I start the client in HOME"
command -v Xvfb >/dev/null || die "Xvfb is missing (run scripts/setup.sh)"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvel-product.XXXXXX")
client_pid="" xvfb_pid="" tree=()
cleanup() {
  # Only what this script started: the client, the browser processes seen in its tree, the X server.
  local pid
  for pid in "$client_pid" "${tree[@]}" "$xvfb_pid"; do
    [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  done
  rm -rf "$scratch"
}
trap cleanup EXIT

# Every variable a test build reads (native/app/test_hooks.hpp), each with a value that such a build would
# obey: a test build started so would be headless, keep its data in the test folder and open a DevTools port.
declare -A test_values=(
  [KORVEL_TEST_CHAT_URL]="https://127.0.0.1:9/v1"
  [KORVEL_TEST_CA_FILE]="$scratch/test-ca.pem"
  [KORVEL_TEST_DATA_DIR]="$scratch/test-data"
  [KORVEL_TEST_HEADLESS]=1
  [KORVEL_TEST_FAKE_MEDIA]=1
  [KORVEL_TEST_CALLS]=1
  [KORVEL_TEST_FAKE_AUDIO_FILE]="$scratch/test-tone.wav"
  [KORVEL_TEST_MEDIA_URL]="wss://127.0.0.1:9"
  [KORVEL_TEST_DEVTOOLS_PORT]=1
  [KORVEL_TEST_BROWSER_LOG]="$scratch/test-browser.log"
)
hooks_header="$(dirname "$0")/../../native/app/test_hooks.hpp"
for name in $(grep -o 'KORVEL_TEST_[A-Z_]*=' "$hooks_header" | tr -d = | sort -u); do
  [ -n "${test_values[$name]+set}" ] || die "$name is read by the test builds but not set by this check"
done
for name in "${!test_values[@]}"; do
  export "$name=${test_values[$name]}"
done
# A real certificate, so that a test build would take it rather than stop at start.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout /dev/null -subj /CN=unused -days 1 \
  -out "$KORVEL_TEST_CA_FILE" 2>/dev/null || die "openssl could not make a certificate"
: >"$KORVEL_TEST_FAKE_AUDIO_FILE"

# A display of our own, so that the client has somewhere to show its window.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$scratch/display" ] && break
  sleep 0.1
done
[ -s "$scratch/display" ] || die "Xvfb did not start: $(cat "$scratch/xvfb.log")"
export DISPLAY=":$(head -n1 "$scratch/display")"

descendants() { # PID: every process below it, by walking the parent links in /proc
  local -A children=()
  local pid ppid
  # The command name in parentheses may hold spaces; the state and the parent's id follow its last ") ".
  while read -r pid ppid; do
    children[$ppid]+="$pid "
  done < <(awk '{ pid = $1; sub(/.*\) /, ""); print pid, $2 }' /proc/[0-9]*/stat 2>/dev/null)
  local queue=("$1") out=() next
  while [ ${#queue[@]} -gt 0 ]; do
    next=${queue[0]}
    queue=("${queue[@]:1}")
    for pid in ${children[$next]:-}; do
      out+=("$pid")
      queue+=("$pid")
    done
  done
  echo "${out[@]}"
}

"$client" >"$scratch/client.log" 2>&1 &
client_pid=$!

# Up once the browser has made its profile, wherever the client put it; the normal data folder is the one below
# XDG_DATA_HOME.
profile=""
for _ in $(seq "$start_timeout_tenths"); do
  kill -0 "$client_pid" 2>/dev/null || die "the client ended at start: $(cat "$scratch/client.log")"
  profile=$(find "$XDG_DATA_HOME" "$KORVEL_TEST_DATA_DIR" -maxdepth 3 -path '*/webview/Default' -type d -print -quit \
    2>/dev/null || true)
  [ -n "$profile" ] && break
  sleep 0.1
done
[ -n "$profile" ] || die "no browser profile appeared in 30 s"
sleep "$settle_seconds"
kill -0 "$client_pid" 2>/dev/null || die "the client ended: $(cat "$scratch/client.log")"
read -ra tree <<<"$(descendants "$client_pid")"
[ ${#tree[@]} -gt 0 ] || die "the client runs no browser"

faults=()
[[ $profile == "$XDG_DATA_HOME"/* ]] || faults+=("its data is not in the XDG data folder but in $profile")
[ ! -e "$KORVEL_TEST_DATA_DIR" ] || faults+=("it used KORVEL_TEST_DATA_DIR")
[ ! -e "$KORVEL_TEST_BROWSER_LOG" ] || faults+=("it wrote KORVEL_TEST_BROWSER_LOG")
ports=$(find "$HOME" "$scratch" -name DevToolsActivePort -print 2>/dev/null)
[ -z "$ports" ] || faults+=("a DevTools port was opened: $ports")
# The test builds' browser trusts the test authority through a home of its own in the profile.
# (find fails for the test data folder, which the product must not have made.)
trust=$(find "$XDG_DATA_HOME" "$KORVEL_TEST_DATA_DIR" -path '*/webview/test-home' -print 2>/dev/null || true)
[ -z "$trust" ] || faults+=("its browser was given a test home: $trust")
# Test-only switches on any command line of the tree.
for flag in --headless --remote-debugging-port --use-fake-device-for-media-stream --use-fake-ui-for-media-stream \
  --allow-loopback-in-peer-connection --autoplay-policy --use-file-for-fake-audio-capture; do
  for pid in "$client_pid" "${tree[@]}"; do
    args=$(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null) || continue
    if [[ " $args" == *" $flag"* ]]; then
      faults+=("its browser runs with $flag (process $pid)")
      break
    fi
  done
done
# Listening TCP sockets (state 0A) on any address, matched to the sockets the tree's processes hold.
listening=$(awk '$4 == "0A" {print $10}' /proc/net/tcp /proc/net/tcp6 | sort -u)
for pid in "$client_pid" "${tree[@]}"; do
  for fd in /proc/"$pid"/fd/*; do
    link=$(readlink "$fd" 2>/dev/null) || continue
    [[ $link == socket:* ]] || continue
    inode=${link#socket:[}
    inode=${inode%]}
    if grep -qx "$inode" <<<"$listening"; then
      faults+=("process $pid ($(tr '\0' ' ' <"/proc/$pid/cmdline" | cut -c1-80)) listens on a TCP port")
    fi
  done
done

# Closed as the desktop would end it; the browser follows its host.
kill -TERM "$client_pid"
for _ in $(seq "$stop_timeout_tenths"); do
  kill -0 "$client_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$client_pid" 2>/dev/null && faults+=("the client did not end on SIGTERM")

if [ ${#faults[@]} -gt 0 ]; then
  printf 'product build: %s\n' "${faults[@]}" >&2
  exit 1
fi
echo "product build: with every test variable set, the client kept its data in $(dirname "$(dirname "$profile")")," \
  "ran its browser on the display with no test switch and listened on no TCP port"
