#!/usr/bin/env bash
# Installs every Debian package the build, the game and the tests need. Idempotent and
# non-interactive: when everything is already present it changes nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsqlite3-dev sqlite3 nlohmann-json3-dev libglm-dev
  libgtest-dev libgmock-dev libbenchmark-dev libbullet-dev
  libstb-dev libsdl2-dev libsdl2-ttf-dev libx11-dev libepoxy-dev libopenal-dev libgl1-mesa-dri libegl1 libegl-mesa0
  python3 python3-pil python3-fonttools fonts-wqy-microhei libvorbis-dev
  openjdk-17-jdk-headless
  libcurl4-openssl-dev libssl-dev openssl ca-certificates libcpp-httplib-dev
  xvfb xdotool
  clang libclang-rt-14-dev llvm-14
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
