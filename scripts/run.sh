#!/usr/bin/env bash
# Installs what is missing, builds Crateon and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" --target crateon
exec "${BUILD_DIR:-$root/build}/crateon" "$@"
