#!/usr/bin/env bash
# Pictures of the real program over a generated library of 1,000,000 samples in
# 50,000 folders: as it opens, sorted by tempo, after a search and scrolled to the
# end; each picture's file name says when it was taken after the start. Drives
# the window with xdotool under openbox. For developers; needs xvfb-run, openbox,
# xdotool and imagemagick:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/screenshot-million.sh build shots/
set -euo pipefail
source "$(dirname "$0")/screenshot-common.sh"
shots_setup "$1" "$2"
program_home
mkdir -p "$data"
"$build/bench/crateon-make-library" "$data/Crateon.db3" 1000000 50000
printf '[General]\nFirstScanCompleted=1\n' >"$data/Crateon.ini"

openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null; rm -rf "$home"' EXIT
sleep 1
started=$(date +%s%N)
"$build/crateon" >"$home/crateon.log" 2>&1 &
program=$!
window=$(xdotool search --sync --onlyvisible --name '^Crateon$' | head -1)
shot() { import -window root "$output/million-$1.png"; }
elapsed() { echo $((($(date +%s%N) - started) / 1000000))ms; }
echo "window shown after $(elapsed)"
shot "1-window-shown-$(elapsed)"
sleep 6
xdotool key --window "$window" Return # the pre-release notice
sleep 0.5
shot "2-whole-list"
xdotool mousemove --window "$window" 812 103 click 1 # the Tempo column's header
sleep 1
shot "3-sorted-by-tempo"
xdotool key --window "$window" ctrl+f
xdotool type --delay 20 "snare"
xdotool key Return
sleep 2
shot "4-search-snare"
xdotool key --window "$window" alt+Left # back to the whole library
sleep 2
# Drags the list's scroll bar to its end (a click on a row would preview a file the generated library lacks).
xdotool mousemove --window "$window" 1010 119 mousedown 1 mousemove --window "$window" 1010 560 mouseup 1
sleep 1
shot "5-scrolled-to-the-end"
kill $program
echo "Pictures in $output"
