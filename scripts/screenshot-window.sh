#!/usr/bin/env bash
# Pictures of the main window as a musician meets it: the empty library's
# welcome page, the category pages with their charts, pack folders nine levels
# deep in the navigator and on the path bar, and the mini window. Runs the
# program's own window under a window manager (openbox when installed). For
# developers; needs xvfb-run and python3:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/screenshot-window.sh build shots/
set -euo pipefail
source "$(dirname "$0")/screenshot-common.sh"
shots_setup "$1" "$2"
program_home
window_manager

deep="Vendor Packs/Analog Drum Machines Vol 3/Drums/Acoustic Kits/Kicks/Close Mic/Room A/Velocity Layers"
make_samples "$samples" 8 2 2 44100 22050 "$deep=Kick" "Vendor Packs/Analog Drum Machines Vol 3/Drums/Snares=Snare"
make_samples "$samples" 5 1 2 48000 22050 "One Shots/Vocal Chops=Chop"
make_samples "$samples" 4 2 3 96000 22050 "Loops/House 124 BPM=Groove"
make_samples "$samples" 3 2 1 22050 22050 "Lo-Fi/Crunch=Crunch"

shot() { "$build/bench/crateon-main-shot" "$@"; }
scanned_library "$output/empty-library.png" "UPDATE Sample SET Rating = ID % 6"

for page in "Format\\Channels" "Format\\Bits" "Format\\File type" "Rating" "Format" "History"; do
  name=$(echo "$page" | tr '\\ ' '--' | tr 'A-Z' 'a-z')
  shot full none "$output/page-$name.png" "Library\\$page"
done
steps=$(echo "$samples/$deep" | sed 's|^/||; s|/|\\|g')
shot full none "$output/deep-folder.png" "Library\\Locations\\/\\$steps"
shot mini none "$output/mini-deep-folder.png" "Library\\Locations\\/\\$steps"
echo "Pictures in $output"
