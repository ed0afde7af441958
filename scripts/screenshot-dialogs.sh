#!/usr/bin/env bash
# Pictures of the browser's dialogs (smart group editor, sample properties, the
# name dialogs, add or remove tag, the bookmark editor) over a freshly scanned
# library of generated files. For developers; needs xvfb-run and python3:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/screenshot-dialogs.sh build shots/
set -euo pipefail
build=$(realpath "$1")
output=$(realpath -m "$2")
mkdir -p "$output"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
samples="$home/Samples"
library="$home/Crateon.db3"

python3 - "$samples" <<'PY'
import os, struct, sys, wave
root = sys.argv[1]
for folder, word in {"Drums/Kicks": "Kick & Sub", "Loops": "Groove", "FX": "Riser"}.items():
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    for i in range(6):
        with wave.open(os.path.join(root, folder, "%s %02d.wav" % (word, i + 1)), "wb") as w:
            w.setnchannels(2); w.setsampwidth(3); w.setframerate(48000)
            w.writeframes(b"\0" * 6 * 24000)
PY
"$build/bench/crateon-scan" --library "$library" "$samples" >/dev/null

for window in smartgroup properties propertytags group newtag renametag newcategory renamecategory \
              newbookmark addorremovetag bookmarks; do
  "$build/bench/crateon-dialog-shot" "$library" "$window" "$output/$window.png"
done
echo "Pictures in $output"
