#!/usr/bin/env bash
# Pictures of the main window's commands: the full window with each menu of the
# menu bar, the context menus and the drop-downs open, and the mini window with
# its menus, over a freshly scanned library of generated files. For developers;
# needs xvfb-run and python3:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/screenshot-commands.sh build shots/
set -euo pipefail
source "$(dirname "$0")/screenshot-common.sh"
shots_setup "$1" "$2"
program_home

make_samples "$samples" 6 2 2 44100 22050 "Drums/Kicks=Kick" "Drums/Snares=Snare" "Loops/House 124 BPM=Groove"

"$build/bench/crateon-main-shot" full none "$output/start.png"   # makes the data folder and library
"$build/bench/crateon-scan" --library "$data/Crateon.db3" "$samples" >/dev/null
python3 - "$data" "$samples" <<'PY'
import re, sqlite3, sys
data, samples = sys.argv[1], sys.argv[2]
db = sqlite3.connect(data + "/Crateon.db3")
kicks = "\\".join(["Library", "Locations", "/"] + (samples + "/Drums/Kicks").strip("/").split("/"))
db.executemany("INSERT INTO Bookmark (Name, Path, ShortcutID) VALUES (?, ?, ?)",
               [("Kicks", kicks, 1), ("Five stars", "Library\\Rating\\5 stars", 2),
                ("Old project (moved)", "Library\\Groups\\Old project", 3)])
db.executemany("INSERT INTO SampleGroup (Name) VALUES (?)", [("Kicks for the EP",), ("Vocal chops",)])
db.commit()
ini = data + "/Crateon.ini"
text = open(ini, encoding="utf-8").read().replace("FirstScanCompleted=0", "FirstScanCompleted=1")
text = re.sub(r"Focused Tree Node=[^\r\n]*", lambda m: "Focused Tree Node=" + kicks, text)
text += "\n[Scan Directories]\nDirectory0=%s/\n" % samples
open(ini, "w", encoding="utf-8").write(text)
PY

for menu in none mnuFile mnuEdit mnuView mnuPlay mnuBookmarks mnuTools mnuHelp pmSamples pmFolders pmRatings \
            pmBookmarks; do
  "$build/bench/crateon-main-shot" full "$menu" "$output/full-$menu.png"
done
for menu in none mnuBookmarks mnuPlay mnuHelp pmRatings pmBookmarks; do
  "$build/bench/crateon-main-shot" mini "$menu" "$output/mini-$menu.png"
done
echo "Pictures in $output"
