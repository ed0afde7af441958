#!/usr/bin/env bash
# Takes a screenshot of Crateon previewing a drum sample from a freshly scanned
# library of generated files. For developers; needs xvfb-run, python3, xdotool
# and imagemagick's import (none of them are needed to build or test).
#   xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/screenshot.sh build/crateon shot.png
set -euo pipefail
program=$(realpath "$1")
output=$(realpath -m "$2")
scan="$(dirname "$program")/bench/crateon-scan"
home=$(mktemp -d)
export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
data="$XDG_DATA_HOME/Vellmark/Crateon"
samples="$home/Samples"

python3 - "$samples" <<'PY'
import math, os, random, struct, sys, wave
root = sys.argv[1]
random.seed(7)
kits = {"Drums/Kicks": (55, 0.45), "Drums/Snares": (180, 0.25), "Drums/Hats": (3000, 0.08),
        "Loops/House": (110, 2.0), "FX/Risers": (400, 3.0)}
for folder, (hertz, seconds) in kits.items():
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    for i in range(8):
        rate = 44100
        frames = int(rate * seconds * random.uniform(0.7, 1.3))
        name = os.path.join(root, folder, "%s %02d.wav" % (folder.split("/")[1][:-1], i + 1))
        with wave.open(name, "wb") as w:
            w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate)
            out = bytearray()
            for k in range(frames):
                t = k / rate
                env = math.exp(-t * (6 / seconds))
                f = hertz * (1 + 2 * math.exp(-t * 30)) if "Kick" in name else hertz
                v = math.sin(2 * math.pi * f * t) + (random.uniform(-1, 1) if "Hat" in name or "Snare" in name else 0)
                s = int(max(-1, min(1, 0.8 * env * v)) * 32767)
                out += struct.pack("<hh", s, s)
            w.writeframes(bytes(out))
PY

"$program" & pid=$!; sleep 4; kill -TERM $pid; wait $pid || true   # creates the data folder and library
"$scan" --library "$data/Crateon.db3" "$samples" >/dev/null
python3 - "$data/Crateon.ini" "$samples" <<'PY'
import re, sys
ini, samples = sys.argv[1], sys.argv[2]
text = open(ini, encoding="utf-8").read().replace("FirstScanCompleted=0", "FirstScanCompleted=1")
steps = "\\".join(["Library", "Locations", "/"] + (samples + "/Drums/Kicks").strip("/").split("/"))
text = re.sub(r"Focused Tree Node=[^\r\n]*", lambda m: "Focused Tree Node=" + steps, text)
text += "\n[Scan Directories]\nDirectory0=%s/\n" % samples
open(ini, "w", encoding="utf-8").write(text)
PY
"$program" & pid=$!; sleep 5
xdotool key Return; sleep 0.5                                         # the pre-release notice
window=$(xdotool search --name '^Crateon$' | head -1)
xdotool windowactivate --sync "$window" 2>/dev/null || true
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove $((X + 400)) $((Y + 150)) click 1; sleep 3      # the third kick gets the focus and plays
import -window root "$output"
kill -TERM $pid; wait $pid || true
rm -rf "$home"
