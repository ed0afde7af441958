#!/usr/bin/env bash
# Builds the program alone (no tests, no benchmarks) in Release and packs it as
# crateon_<version>_amd64.deb in the project folder, then lets lintian check it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-"$root/build-package"}
"$root/scripts/deps.sh"
# Packaging tools: dpkg-shlibdeps (dpkg-dev) finds the runtime dependencies, file tells binaries apart.
missing=()
for package in dpkg-dev file lintian; do
  [[ $(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true) == "install ok installed" ]] || missing+=("$package")
done
if ((${#missing[@]} > 0)); then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
  -DCRATEON_BENCHMARKS=OFF -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_DOCDIR=share/doc/crateon >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)"
(cd "$build_dir" && cpack -B "$root")
deb=$(ls -t "$root"/crateon_*_*.deb | head -n 1)
echo "Built $deb"
lintian --tag-display-limit 0 "$deb" || true
