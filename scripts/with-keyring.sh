#!/usr/bin/env bash
# Runs a command against a private, unlocked Secret Service (gnome-keyring on its own session bus) in a throw-away
# home, so tests never see or change the keyring of the person or machine running them.
#
#   scripts/with-keyring.sh [--keep DIR] [--display] CMD [ARG...]
#
#   --keep DIR  the home, and with it the keyring, is DIR/home and outlives the run: the next run with the same
#               DIR finds what this one stored (the development run keeps a remembered sign-in so). The keyring
#               is unlocked with a password made on first use and kept beside it in DIR/password, readable by
#               the owner alone: it guards nothing but development sessions with a test server on this machine,
#               and a keyring that asked for its password would stop the very flow the run is there to show.
#   --display   CMD keeps the desktop's DISPLAY and X authority, for a program that opens a window
#
# Works without a display, a terminal or standard input (root in CI included). Exits with the status of CMD, or 1
# when the Secret Service could not be brought up: a test that needs the keyring must fail, never skip.
set -euo pipefail

readonly ready_timeout_tenths=100 # 10 s for the daemon to own its name and unlock the default collection
readonly bus_name=org.freedesktop.secrets
readonly service_path=/org/freedesktop/secrets

die() {
  echo "with-keyring: $*" >&2
  exit 1
}

bus_call() { # DEST PATH METHOD ARGS... : prints the reply's values, fails when the call fails
  local dest=$1 path=$2 method=$3
  shift 3
  dbus-send --session --print-reply=literal --reply-timeout=2000 --dest="$dest" "$path" "$method" "$@" 2>/dev/null
}

# The part that runs inside the private bus: start the daemon, wait until it can serve, run CMD, stop the daemon.
inner() {
  local password
  if [ -n "${KORVEL_KEYRING_PASSWORD_FILE:-}" ]; then
    password=$(cat "$KORVEL_KEYRING_PASSWORD_FILE")
    unset KORVEL_KEYRING_PASSWORD_FILE
  else
    password=$(head -c 18 /dev/urandom | base64)
  fi
  # --unlock reads the password from stdin and creates the "login" collection (aliased "default") with it when the
  # data directory has none, which is always the case in a fresh home; a kept one is unlocked with it.
  printf '%s' "$password" | gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null ||
    die "gnome-keyring-daemon did not start"

  # The daemon forks before it has claimed its bus name. NameHasOwner is asked first so that polling never triggers
  # bus activation of a second, locked daemon.
  local tries=0 owned="" collection="" locked="" daemon_pid=""
  while :; do
    owned=$(bus_call org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner \
      string:$bus_name) || owned=""
    if [[ $owned == *true* ]]; then
      collection=$(bus_call $bus_name $service_path org.freedesktop.Secret.Service.ReadAlias string:default |
        tr -d '[:space:]') || collection=""
      if [ -n "$collection" ] && [ "$collection" != "/" ]; then
        locked=$(bus_call $bus_name "$collection" org.freedesktop.DBus.Properties.Get \
          string:org.freedesktop.Secret.Collection string:Locked) || locked=""
        [[ $locked == *false* ]] && break
      fi
    fi
    tries=$((tries + 1))
    [ "$tries" -lt "$ready_timeout_tenths" ] ||
      die "the Secret Service did not come up (default collection '${collection:-none}', locked: ${locked:-?})"
    sleep 0.1
  done
  daemon_pid=$(bus_call org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.GetConnectionUnixProcessID string:$bus_name | awk '{print $NF}') || daemon_pid=""

  local status=0
  "$@" || status=$?

  # Stop the daemon we started (by its id) and let it finish writing before the home directory is removed.
  if [ -n "$daemon_pid" ] && kill "$daemon_pid" 2>/dev/null; then
    for _ in $(seq 50); do
      kill -0 "$daemon_pid" 2>/dev/null || break
      sleep 0.1
    done
  fi
  return "$status"
}

if [ "${KORVEL_KEYRING_STAGE:-}" = inner ]; then
  unset KORVEL_KEYRING_STAGE
  inner "$@"
  exit $?
fi

usage() {
  echo "usage: $0 [--keep DIR] [--display] CMD [ARG...]" >&2
  exit 2
}
keep="" keep_display=""
while [ $# -gt 0 ]; do
  case "$1" in
  --keep)
    [ $# -ge 2 ] && [ -n "$2" ] || usage
    keep=$(realpath -m "$2")
    shift 2
    ;;
  --display)
    keep_display=1
    shift
    ;;
  *) break ;;
  esac
done
[ $# -gt 0 ] || usage
for tool in dbus-run-session dbus-send gnome-keyring-daemon; do
  command -v "$tool" >/dev/null || die "$tool is missing (run scripts/setup.sh)"
done

scratch=$(mktemp -d "${TMPDIR:-/tmp}/korvel-keyring.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

password_file=""
if [ -n "$keep" ]; then
  mkdir -p -m 700 "$keep"
  password_file="$keep/password"
  if [ ! -s "$password_file" ]; then
    # A keyring without its password could only be opened through a prompt; refuse instead of making a second one.
    [ -z "$(ls -A "$keep/home/.local/share/keyrings" 2>/dev/null)" ] ||
      die "the keyring kept in $keep has lost its password file: remove $keep to start with a new keyring"
    (umask 077 && head -c 18 /dev/urandom | base64 >"$password_file")
  fi
fi
if [ -n "$keep_display" ]; then
  [ -n "${DISPLAY:-}" ] || die "--display: no DISPLAY to keep"
  # Found through HOME unless set, and HOME is about to change.
  if [ -z "${XAUTHORITY:-}" ] && [ -f "$HOME/.Xauthority" ]; then export XAUTHORITY="$HOME/.Xauthority"; fi
  kept_display=$DISPLAY
fi

# Every place gnome-keyring or libsecret might look points into the private home; one assignment per line, so
# each sees the new HOME.
export HOME="${keep:-$scratch}/home"
export XDG_DATA_HOME="$HOME/.local/share"
export XDG_CONFIG_HOME="$HOME/.config"
export XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$scratch/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
# No path back to a real session: its bus, its keyring control socket, or (unless asked to keep it) a display a
# prompt could appear on.
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL DISPLAY WAYLAND_DISPLAY
if [ -n "$keep_display" ]; then export DISPLAY="$kept_display"; fi
# Tests check for this before they touch a keyring.
export KORVEL_THROWAWAY_KEYRING=1

# A closed standard input would let the bus or the daemon open something as fd 0.
(exec 3<&0) 2>/dev/null || exec </dev/null

status=0
KORVEL_KEYRING_STAGE=inner KORVEL_KEYRING_PASSWORD_FILE="$password_file" \
  dbus-run-session -- "$(readlink -f "$0")" "$@" || status=$?
exit "$status"
