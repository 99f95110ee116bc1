#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent and quiet when everything is present.
# This is the only place packages are named.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang-format
  # native libraries
  libboost1.81-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libsecret-1-dev libsodium-dev
  libbrotli-dev libx11-dev
  # tests
  libgtest-dev libgmock-dev openssl gnome-keyring dbus
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "setup: installing ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
