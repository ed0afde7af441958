#!/usr/bin/env bash
# Drags samples out of Crateon's list into a file manager (Thunar) and into an
# audio editor (Audacity) the way a user does, with the real programs on a
# virtual screen, and checks what arrived: files whose names hold spaces, %, #,
# ? and non-ASCII letters copied intact, and a REX loop handed over as a WAV
# file that the editor imports as a track. Pictures of each drop go to
# OUTPUT-DIR. For developers; needs Xvfb (xvfb-run), openbox, xdotool,
# ImageMagick, Thunar, Audacity and python3:
#   bash scripts/drop-check.sh build shots/
# Exits 77 when one of them is missing.
set -euo pipefail
for tool in xvfb-run openbox xdotool import thunar audacity python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "drop-check: $tool is not installed; nothing checked" >&2
    exit 77
  fi
done
if [ -z "${DROP_CHECK_SCREEN:-}" ]; then
  DROP_CHECK_SCREEN=1 exec xvfb-run -a -s "-screen 0 1400x900x24" bash "$0" "$@"
fi
source "$(dirname "$0")/screenshot-common.sh"
shots_setup "$1" "$2"
program_home
export HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$XDG_RUNTIME_DIR" "$data" "$home/Target"
chmod 700 "$XDG_RUNTIME_DIR"
window_manager
failures=0

# Short decaying tones under awkward names, and a REX loop.
kit="$samples/Kit"
names=("kick 100% #1?.wav" "snäre über.wav" "hat  two spaces.wav")
python3 - "$kit" "${names[@]}" <<'PY'
import math, os, struct, sys, wave
os.makedirs(sys.argv[1], exist_ok=True)
for n, name in enumerate(sys.argv[2:]):
    with wave.open(os.path.join(sys.argv[1], name), "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<h", int(12000 * math.exp(-i / 4000) * math.sin(i * (0.02 + 0.03 * n))))
                               for i in range(22050)))
PY
"$build/bench/crateon-make-rex" "$kit/Loop 120.rx2"
"$build/bench/crateon-scan" --library "$data/Crateon.db3" "$samples" >/dev/null
cat >"$data/Crateon.ini" <<EOF
[General]
FirstScanCompleted=1

[MainForm.Placement]
Left=0
Top=0
Width=860
Height=840
Maximized=0

[Scan Directories]
Directory0=$samples/
EOF

# The first window whose name matches, within ten seconds.
wait_window() {
  for _ in $(seq 100); do
    if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1) && [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "drop-check: no window named '$1' appeared" >&2
  return 1
}

# Presses the left button at one point and lets it go at another, moving in steps
# as a hand does, so that both programs see the drag enter, move and drop.
drag() {
  xdotool mousemove "$1" "$2" mousedown 1
  for step in $(seq 1 20); do
    xdotool mousemove $(($1 + ($3 - $1) * step / 20)) $(($2 + ($4 - $2) * step / 20))
    sleep 0.05
  done
  sleep 0.5
  xdotool mouseup 1
}

check() {
  if [ -e "$1" ]; then
    echo "ok: $2"
  else
    echo "FAILED: $2 ($1 is not there)"
    failures=$((failures + 1))
  fi
}

"$build/crateon" >"$home/crateon.log" 2>&1 &
crateon_window=$(wait_window '^Crateon$')
sleep 2
# The pre-release notice comes first on a new data folder.
if notice=$(xdotool search --onlyvisible --name '^Crateon v' | head -1) && [ -n "$notice" ]; then
  xdotool windowactivate --sync "$notice" key Return
  sleep 1
fi
xdotool windowmove --sync "$crateon_window" 0 0
eval "$(xdotool getwindowgeometry --shell "$crateon_window")"
# The list's first row: below the tool bar, the path bar and the column header.
row_x=$((X + 300))
row_y=$((Y + 100))

thunar "$home/Target" >/dev/null 2>&1 &
thunar_window=$(wait_window 'Target')
sleep 1
xdotool windowmove --sync "$thunar_window" 880 0 windowsize --sync "$thunar_window" 500 420
xdotool mousemove "$row_x" "$row_y" click 1 key ctrl+a
sleep 0.5
drag "$row_x" "$row_y" 1100 250
sleep 3
import -window root "$output/drop-thunar.png"
for name in "${names[@]}"; do
  check "$home/Target/$name" "Thunar received '$name'"
done
check "$home/Target/Loop 120.wav" "Thunar received the REX loop as 'Loop 120.wav'"

# Its own settings and temporary folder, so that no project of an earlier run
# is offered for recovery.
for config in "$HOME/.audacity-data" "$XDG_CONFIG_HOME/audacity"; do
  mkdir -p "$config"
  printf '[Directories]\nTempDir=%s\n' "$home/audacity-temp" >"$config/audacity.cfg"
done
audacity >/dev/null 2>&1 &
audacity_window=$(wait_window '^Audacity$')
sleep 3
# A first start greets the user all the same; the box is closed.
for welcome in $(xdotool search --onlyvisible --name '^Welcome to Audacity' 2>/dev/null); do
  xdotool windowactivate --sync "$welcome" key Return
done
xdotool windowmove --sync "$audacity_window" 700 440 windowsize --sync "$audacity_window" 700 440
# Only the REX loop: found by its name.
xdotool windowactivate --sync "$crateon_window" key ctrl+f
xdotool type --delay 20 "Loop 120"
xdotool key Return
sleep 2
xdotool mousemove "$row_x" "$row_y" click 1
sleep 1
drag "$row_x" "$row_y" 1100 700
sleep 4
import -window root "$output/drop-audacity.png"
if xdotool search --name 'Loop 120' | grep -qv "^$crateon_window$"; then
  echo "ok: Audacity imported the REX loop as the track 'Loop 120'"
else
  echo "FAILED: Audacity shows no project named after the REX loop"
  failures=$((failures + 1))
fi

echo "Pictures in $output"
exit $((failures > 0))
