#!/usr/bin/env bash
# Configures and builds Crateon into build/ (RelWithDebInfo unless BUILD_TYPE says otherwise;
# CRATEON_SANITIZE=thread|address builds under a sanitizer, see scripts/sanitize.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-"$root/build"}
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
  -DCRATEON_WERROR="${CRATEON_WERROR:-OFF}" -DCRATEON_SANITIZE="${CRATEON_SANITIZE:-}" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" "$@"
