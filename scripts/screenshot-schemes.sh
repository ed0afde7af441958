#!/usr/bin/env bash
# Pictures of the main window in the light and in a dark colour scheme: the
# sample list with a sample in the preview panel, and the info panel with its
# chart, for checking that every colour follows the palette. Runs the program's
# own window under a window manager (openbox when installed). For developers;
# needs xvfb-run and python3:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/screenshot-schemes.sh build shots/
set -euo pipefail
source "$(dirname "$0")/screenshot-common.sh"
shots_setup "$1" "$2"
program_home
window_manager

make_samples "$samples" 12 2 2 44100 44100 "Drums/Kicks=Kick" "Drums/Snares=Snare"
make_samples "$samples" 5 1 3 48000 88200 "One Shots/Vocal Chops=Chop"
python3 - "$samples/Drums/Kicks" <<'PY'
import math, os, struct, sys, wave
# Kicks that sound (and draw) like kicks: a falling sine that dies away.
for name in os.listdir(sys.argv[1]):
    with wave.open(os.path.join(sys.argv[1], name), "wb") as w:
        w.setnchannels(2); w.setsampwidth(2); w.setframerate(44100)
        frames = bytearray()
        for k in range(44100):
            t = k / 44100
            s = int(0.9 * math.exp(-t * 6) * math.sin(2 * math.pi * 55 * (1 + 2 * math.exp(-t * 30)) * t) * 32767)
            frames += struct.pack("<hh", s, s)
        w.writeframes(bytes(frames))
PY

shot() { "$build/bench/crateon-main-shot" "$@"; }
scanned_library "$output/first-start.png" "UPDATE Sample SET Rating = ID % 6, Comment = 'tight ' || ID"
kicks="Library\\Locations\\/\\$(echo "$samples/Drums/Kicks" | sed 's|^/||; s|/|\\|g')"
for scheme in light dark; do
  export CRATEON_SHOT_SCHEME=$scheme
  shot full none "$output/$scheme-list.png" "$kicks"
  shot full none "$output/$scheme-info.png" "Library\\Format\\Sample rate"
  shot full pmFolders "$output/$scheme-navigator-menu.png" "$kicks"
done
echo "Pictures in $output"
