#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks that every file lands where
# the freedesktop conventions expect it and passes its validator.
#   check-install.sh BUILD-DIR
set -euo pipefail
build_dir=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

app_id=com.vellmark.Crateon
expected=(
  bin/crateon
  share/crateon/help/index.html
  share/applications/$app_id.desktop
  share/metainfo/$app_id.metainfo.xml
  share/icons/hicolor/scalable/apps/$app_id.svg
  share/doc/Crateon/LICENSE
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=(share/icons/hicolor/${size}x${size}/apps/$app_id.png)
done
for file in "${expected[@]}"; do
  [[ -s "$prefix/$file" ]] || { echo "missing after install: $file"; exit 1; }
done

desktop-file-validate "$prefix/share/applications/$app_id.desktop"
appstreamcli validate --no-net --explain "$prefix/share/metainfo/$app_id.metainfo.xml"
grep -q '<project_license>GPL-3.0-or-later</project_license>' "$prefix/share/metainfo/$app_id.metainfo.xml"
echo "installed files are in place and valid"
