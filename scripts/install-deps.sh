#!/usr/bin/env bash
# Installs the Debian packages the engine, its tests and its benchmark need,
# and only those that are missing, so a second run costs nothing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  liblua5.4-dev lua5.4
  rapidjson-dev libbox2d-dev libglm-dev
  libzip-dev libphysfs-dev
  libtinyxml2-dev zlib1g-dev libsodium-dev
  libgtest-dev valgrind
  fonts-dejavu-core
  xvfb xdotool
  tiled
  # make web: emcc, the acorn module its JavaScript tools load, dpkg-source
  # for the Debian source packages of the web's libraries, and autotools for
  # the one whose source has no configure script (libsodium).
  emscripten node-acorn dpkg-dev autoconf automake libtool
  # The browser test of the web build: headless Chromium, and python3 for its
  # server.
  chromium python3
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: run as root (or install sudo) to install: ${missing[*]}" >&2
    exit 1
  fi
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
