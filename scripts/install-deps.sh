#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running Morvella need; with --tests, also those
# that building and running its tests and benchmarks need. Skips apt-get entirely when everything
# is already present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsqlite3-dev qt6-base-dev libsdl2-dev libmpg123-dev libmp3lame-dev
  fonts-lato fonts-noto-color-emoji
)
if [ "${1:-}" = "--tests" ]; then
  packages+=(
    clang-format
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xdotool x11-utils xclip dbus dbus-x11 playerctl sox desktop-file-utils
  )
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
