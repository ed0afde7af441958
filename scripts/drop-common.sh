# Shared by the drop checks (sourced, not run): the samples they drag, and the
# drag and the checks themselves.
#   drop_samples BUILD SAMPLES LIBRARY INI   makes SAMPLES/Kit (three WAV files with awkward names in
#                                            $drop_names, and "Loop 120.rx2"), scans it into LIBRARY
#                                            and writes INI so that the window opens on it
#   pointer_move X Y, pointer_down, pointer_up   the pointer (xdotool unless redefined)
#   click_at X Y                             clicks there
#   drag X1 Y1 X2 Y2                         presses at one point and lets go at the other, in steps
#   check PATH WHAT                          says whether PATH arrived; counts failures in $failures
failures=0
drop_names=("kick 100% #1?.wav" "snäre über.wav" "hat  two spaces.wav")

drop_samples() {
  python3 - "$2/Kit" "${drop_names[@]}" <<'PY'
import math, os, struct, sys, wave
os.makedirs(sys.argv[1], exist_ok=True)
for n, name in enumerate(sys.argv[2:]):
    with wave.open(os.path.join(sys.argv[1], name), "wb") as w:
        w.setnchannels(1); w.setsampwidth(2); w.setframerate(44100)
        w.writeframes(b"".join(struct.pack("<h", int(12000 * math.exp(-i / 4000) * math.sin(i * (0.02 + 0.03 * n))))
                               for i in range(22050)))
PY
  "$1/bench/crateon-make-rex" "$2/Kit/Loop 120.rx2"
  "$1/bench/crateon-scan" --library "$3" "$2" >/dev/null
  cat >"$4" <<INI
[General]
FirstScanCompleted=1

[MainForm.Placement]
Left=0
Top=0
Width=860
Height=840
Maximized=0

[Scan Directories]
Directory0=$2/
INI
}

# The pointer, through the X server; a compositor may offer a way of its own.
pointer_move() { xdotool mousemove "$1" "$2"; }
pointer_down() { xdotool mousedown 1; }
pointer_up() { xdotool mouseup 1; }

# A hand's click: a compositor may drop a press that comes in the same moment as the move before it.
click_at() {
  pointer_move "$1" "$2"
  sleep 0.3
  pointer_down
  sleep 0.1
  pointer_up
}

# Moving in steps as a hand does, so that both programs see the drag enter, move and drop.
drag() {
  pointer_move "$1" "$2"
  sleep 0.3
  pointer_down
  sleep 0.3
  for step in $(seq 1 20); do
    pointer_move $(($1 + ($3 - $1) * step / 20)) $(($2 + ($4 - $2) * step / 20))
    sleep 0.05
  done
  sleep 0.5
  pointer_up
}

check() {
  if [ -e "$1" ]; then
    echo "ok: $2"
  else
    echo "FAILED: $2 ($1 is not there)"
    failures=$((failures + 1))
  fi
}
