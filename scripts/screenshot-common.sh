# Shared by the screenshot scripts (sourced, not run): the build and output
# folders from the arguments, a temporary home removed on exit, and folders of
# short generated WAV files.
#   shots_setup BUILD-DIR OUTPUT-DIR      sets build, output and home
#   program_home                          points the program's data and settings into home; sets data and samples
#   window_manager                        starts openbox when installed, ended on exit
#   make_samples ROOT COUNT CHANNELS BYTES RATE FRAMES "Folder=Word" ...   ("Word 01.wav" … per folder)
#   scanned_library FIRST-PICTURE SQL     pictures the empty library (making it), scans the samples into it,
#                                         then runs SQL on it (ratings, comments)
shots_setup() {
  build=$(realpath "$1")
  output=$(realpath -m "$2")
  mkdir -p "$output"
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
}

program_home() {
  export XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config"
  data="$XDG_DATA_HOME/Vellmark/Crateon"
  samples="$home/Samples"
}

window_manager() {
  if command -v openbox >/dev/null; then
    openbox >/dev/null 2>&1 &
    trap 'kill '$!' 2>/dev/null; rm -rf "$home"' EXIT
    sleep 1
  fi
}

make_samples() {
  python3 - "$@" <<'PY'
import os, sys, wave
root = sys.argv[1]
count, channels, width, rate, frames = (int(value) for value in sys.argv[2:7])
for spec in sys.argv[7:]:
    folder, word = spec.split("=", 1)
    os.makedirs(os.path.join(root, folder), exist_ok=True)
    for i in range(count):
        with wave.open(os.path.join(root, folder, "%s %02d.wav" % (word, i + 1)), "wb") as w:
            w.setnchannels(channels); w.setsampwidth(width); w.setframerate(rate)
            w.writeframes(b"\0" * channels * width * frames)
PY
}

scanned_library() {
  "$build/bench/crateon-main-shot" full none "$1"
  "$build/bench/crateon-scan" --library "$data/Crateon.db3" "$samples" >/dev/null
  python3 - "$data/Crateon.db3" "$2" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute(sys.argv[2])
db.commit()
PY
}
