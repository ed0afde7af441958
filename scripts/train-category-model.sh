#!/usr/bin/env bash
# Makes the drum-category model (src/analysis/model/category-model.tsv) anew from
# the Debian kits and the sound font that ../shared/analysis/README.md allows for
# training, labelled by their own instrument and sample names
# (scripts/category-labels.py).
# Needs the Debian archive (apt-get download) and a build (BUILD_DIR, default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${BUILD_DIR:-"$root/build"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && apt-get download hydrogen-data hydrogen-drumkits lmms-common avldrums.lv2-soundfont >/dev/null)
for package in "$work"/*.deb; do
  dpkg-deb -x "$package" "$work/packages"
done
python3 "$root/scripts/category-labels.py" "$work/packages" >"$work/labels.tsv"
cmake --build "$build_dir" --target crateon-train-category >/dev/null
"$build_dir/bench/crateon-train-category" "$work/labels.tsv" "$root/src/analysis/model/category-model.tsv"
