#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent and quiet when everything is present.
# This is the only place packages are named.
set -euo pipefail

packages=(
  # toolchain
  build-essential binutils cmake ninja-build pkg-config clang-format
  # native libraries
  libboost1.81-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libsecret-1-dev libsodium-dev
  libbrotli-dev libx11-dev
  # the web engine the host drives, and a colour emoji font for names and statuses that hold emoji
  chromium fonts-noto-color-emoji
  # tests: GoogleTest, certificates for the fake server, a Secret Service, a headless X server, locales
  libgtest-dev libgmock-dev openssl gnome-keyring dbus xvfb locales
  # tests: the NSS database through which a test build's browser trusts the test certificate authority
  libnss3-tools
)

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# One query for all of them: this runs before every development start.
mapfile -t installed < <(dpkg-query -W -f='${Package} ${Status}\n' "${packages[@]}" 2>/dev/null |
  awk '$2 == "install" && $3 == "ok" && $4 == "installed" {print $1}')
missing=()
for p in "${packages[@]}"; do
  [[ " ${installed[*]} " == *" $p "* ]] || missing+=("$p")
done
# The page's build tools need Node.js 20 or newer with npm.
node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 20 ]; then
  missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

node_major=$(node -p 'process.versions.node.split(".")[0]' 2>/dev/null || echo 0)
if [ "$node_major" -lt 20 ]; then
  echo "setup: Node.js 20 or newer is needed for the page build; found $(node --version 2>/dev/null || echo none)" >&2
  exit 1
fi

# A Russian locale, whose decimal comma the JSON tests guard against.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  $sudo localedef -i ru_RU -f UTF-8 ru_RU.UTF-8 >/dev/null 2>&1 || echo "setup: could not generate ru_RU.UTF-8" >&2
fi
