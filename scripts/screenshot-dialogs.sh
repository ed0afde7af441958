#!/usr/bin/env bash
# Pictures of the browser's dialogs (smart group editor, sample properties, the
# name dialogs, add or remove tag, the bookmark editor) over a freshly scanned
# library of generated files. For developers; needs xvfb-run and python3:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/screenshot-dialogs.sh build shots/
set -euo pipefail
source "$(dirname "$0")/screenshot-common.sh"
shots_setup "$1" "$2"
samples="$home/Samples"
library="$home/Crateon.db3"

make_samples "$samples" 6 2 3 48000 24000 "Drums/Kicks=Kick & Sub" "Loops=Groove" "FX=Riser"
"$build/bench/crateon-scan" --library "$library" "$samples" >/dev/null

for window in smartgroup properties propertytags group newtag renametag newcategory renamecategory \
              newbookmark addorremovetag bookmarks; do
  "$build/bench/crateon-dialog-shot" "$library" "$window" "$output/$window.png"
done
echo "Pictures in $output"
