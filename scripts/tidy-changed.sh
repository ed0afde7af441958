#!/usr/bin/env bash
# Runs clang-tidy (.clang-tidy) on the C++ sources changed against a base
# (default: origin/main, else main), using build/compile_commands.json.
#   bash scripts/tidy-changed.sh [BASE]
#   bash scripts/tidy-changed.sh --all-db   # every source of the library layer
# Files under src/db also get bugprone-easily-swappable-parameters, as errors
# (src/db/.clang-tidy).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
if [[ ${1:-} == --all-db ]]; then
  build_dir=${BUILD_DIR:-"$root/build"}
  exec clang-tidy -p "$build_dir" --quiet src/db/*.cpp
fi
base=${1:-$(git rev-parse --verify -q origin/main >/dev/null && echo origin/main || echo main)}
build_dir=${BUILD_DIR:-"$root/build"}
[[ -f "$build_dir/compile_commands.json" ]] || { echo "Build first: bash scripts/build.sh"; exit 1; }
mapfile -t files < <(git diff --name-only --diff-filter=AMR "$base" -- 'src/*.cpp' 'tests/*.cpp' 'bench/*.cpp')
if ((${#files[@]} == 0)); then
  echo "No changed C++ sources against $base"
  exit 0
fi
clang-tidy -p "$build_dir" --quiet "${files[@]}"
