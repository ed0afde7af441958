#!/usr/bin/env bash
# Pictures of the maintenance windows (options, file types, purge wizard) over a
# freshly scanned library of generated files, some of them deleted afterwards.
# For developers; needs xvfb-run and python3:
#   xvfb-run -a -s "-screen 0 1280x800x24" bash scripts/screenshot-maintenance.sh build shots/
set -euo pipefail
source "$(dirname "$0")/screenshot-common.sh"
shots_setup "$1" "$2"
samples="$home/Samples"
library="$home/Crateon.db3"
ini="$home/Crateon.ini"

make_samples "$samples" 12 1 2 44100 4410 "Drums/Kicks=Kick" "Drums/Snares=Snare" "Drums/Hats=Hat" \
  "Loops/House 124 BPM=Groove" "FX/Risers & Sweeps=Riser" "Vocals/Chöre=Ahh"
"$build/bench/crateon-scan" --library "$library" "$samples" >/dev/null
# Files deleted, renamed and a folder dropped from the scan list since the scan.
rm "$samples/Drums/Kicks/Kick 03.wav" "$samples/Drums/Hats/Hat 07.wav"
mv "$samples/Drums/Snares/Snare 11.wav" "$samples/Drums/Snares/Snare 11 (tight).wav"
cat >"$ini" <<INI
[General]
UseCustomWavEditor=1
CustomWavEditor=/usr/bin/audacity
[Audio]
AudioDeviceIndex=-1
[Scan Directories]
Directory0=$samples/Drums/
Directory1=$samples/Loops/
Directory2=$samples/Vocals/
INI

for window in options folders audio filetypes customtypes addtype purge purgeresults; do
  "$build/bench/crateon-maintenance-shot" "$library" "$ini" "$window" "$output/$window.png"
done
echo "Pictures in $output"
