#!/usr/bin/env bash
# Runs Crateon natively under a Wayland compositor (weston, drawn on a virtual
# screen through its X11 back end, so that xdotool moves its pointer) beside
# Thunar, drags samples out of the list into Thunar and checks what arrived:
# the files with awkward names, and the REX loop as a WAV file. A picture of
# the drop goes to OUTPUT-DIR. For developers; needs weston, Xvfb, xdotool,
# ImageMagick, Thunar and python3:
#   bash scripts/wayland-drop-check.sh build shots/
# Exits 77 when one of them is missing.
set -euo pipefail
for tool in weston Xvfb xdotool import thunar python3; do
  if ! command -v "$tool" >/dev/null; then
    echo "wayland-drop-check: $tool is not installed; nothing checked" >&2
    exit 77
  fi
done
source "$(dirname "$0")/screenshot-common.sh"
source "$(dirname "$0")/drop-common.sh"
shots_setup "$1" "$2"
program_home
pids=()
trap 'kill "${pids[@]}" 2>/dev/null; sleep 0.5; rm -rf "$home"' EXIT
export HOME="$home" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime"
mkdir -p "$data" "$home/Target" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
drop_samples "$build" "$samples" "$data/Crateon.db3" "$data/Crateon.ini"

# Crateon narrower than half the screen leaves room beside it for Thunar.
sed -i 's/^Width=.*/Width=680/' "$data/Crateon.ini"

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1400x900x24 >/dev/null 2>&1 &
pids+=($!)
sleep 1
export DISPLAY=$display
weston --debug --backend=x11-backend.so --width=1400 --height=900 --socket=wayland-drop --idle-time=0 \
  >"$home/weston.log" 2>&1 &
pids+=($!)
sleep 3
export WAYLAND_DISPLAY=wayland-drop

# "left top right bottom" of the window whose title matches, as weston placed it
# (at random); its client-side shadow included.
window_area() {
  for _ in $(seq 50); do
    area=$(timeout 2 weston-debug scene-graph 2>/dev/null | python3 -c '
import re, sys
for line in sys.stdin:
    if "top-level window" in line and re.search(sys.argv[1], line):
        m = re.search(r"position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)", next(sys.stdin))
        print(*m.groups()); break' "$1" || true)
    [ -n "$area" ] && { echo "$area"; return 0; }
    sleep 0.2
  done
  echo "wayland-drop-check: no window '$1' on the screen" >&2
  return 1
}

QT_QPA_PLATFORM=wayland "$build/crateon" >"$home/crateon.log" 2>&1 &
pids+=($!)
sleep 5
# The pre-release notice comes first on a new data folder, with the focus.
xdotool key Return
sleep 1
read -r cl ct cr cb < <(window_area "'Crateon'")
GDK_BACKEND=wayland thunar "$home/Target" >/dev/null 2>&1 &
pids+=($!)
sleep 4
read -r tl tt tr tb < <(window_area "'Target - Thunar'")
# Thunar moved (the compositor's Super+drag) beside Crateon, on the side with room.
if [ $((cl + cr)) -lt 1400 ]; then dx=$((cr + 20 - tl)); else dx=$((cl - 20 - tr)); fi
dy=$((cb - 60 - tb))
xdotool keydown super
drag $(((tl + tr) / 2)) $(((tt + tb) / 2)) $(((tl + tr) / 2 + dx)) $(((tt + tb) / 2 + dy))
xdotool keyup super
sleep 1
read -r tl tt tr tb < <(window_area "'Target - Thunar'")
# The first row of the list: below the title bar, the menus, the tool bar,
# the path bar and the column header; then every row.
row_x=$((cl + 300))
row_y=$((ct + 150))
click_at "$row_x" "$row_y"
xdotool key ctrl+a
sleep 0.5
drag "$row_x" "$row_y" $(((tl + tr) / 2 + 100)) $(((tt + tb) / 2))
sleep 3
import -window root "$output/wayland-drop-thunar.png"
for name in "${drop_names[@]}"; do
  check "$home/Target/$name" "Thunar under Wayland received '$name'"
done
check "$home/Target/Loop 120.wav" "Thunar under Wayland received the REX loop as 'Loop 120.wav'"
if grep -qi "warning\|error" "$home/crateon.log"; then
  echo "Crateon's output under Wayland:"
  cat "$home/crateon.log"
fi
echo "Picture in $output"
exit $((failures > 0))
