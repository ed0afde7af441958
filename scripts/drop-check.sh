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
source "$(dirname "$0")/drop-common.sh"
drop_samples "$build" "$samples" "$data/Crateon.db3" "$data/Crateon.ini"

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
click_at "$row_x" "$row_y"
xdotool key ctrl+a
sleep 0.5
drag "$row_x" "$row_y" 1100 250
sleep 3
import -window root "$output/drop-thunar.png"
for name in "${drop_names[@]}"; do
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
click_at "$row_x" "$row_y"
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
