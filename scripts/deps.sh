#!/usr/bin/env bash
# Installs the Debian 12 packages Crateon builds, runs and tests with, skipping
# those already present. Needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-wayland
  libsqlite3-dev
  libsndfile1-dev libmpg123-dev
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  portaudio19-dev libasound2-dev libsoxr-dev librubberband-dev
  libaubio-dev libebur128-dev libqm-dsp-dev
  ableton-link-dev libasio-dev
  libgtest-dev libbenchmark-dev
  clang-format
  xvfb xauth fonts-dejavu-core
  desktop-file-utils appstream
)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]} > 0)); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
