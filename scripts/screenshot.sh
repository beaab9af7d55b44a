#!/usr/bin/env bash
# Takes pictures of BRAMOLI under a virtual display: the start-up screen, then the main window after
# the about box is closed and, optionally, after keys are typed.
#   screenshot.sh PROGRAM FILE OUTPUT.png [KEYS...]
# KEYS are xdotool key names sent to the main window one by one ("F8", "ctrl+s"); a picture is taken
# after each as OUTPUT-N.png. The word "focus" gives the main window the keyboard focus again (without a
# window manager nobody does after a dialog closes).
set -euo pipefail
program=$1
file=$2
out=$3
shift 3
keys=("$@")
xvfb-run -a -s "-screen 0 1280x900x24" bash -c '
  program=$1; file=$2; out=$3; shift 3
  "$program" "$file" &
  pid=$!
  sleep 3
  import -window root "${out%.png}-about.png"
  xdotool key Return
  sleep 1.5
  # Without a window manager nobody gives the frame the keyboard focus: do it here.
  win=$(xdotool search --onlyvisible --name "BRAMOLI|QUIVAR|/" | head -1)
  [ -n "$win" ] && xdotool windowfocus "$win" 2>/dev/null || true
  import -window root "$out"
  n=0
  for k in "$@"; do
    n=$((n+1))
    if [ "$k" = focus ]; then
      [ -n "$win" ] && xdotool windowfocus "$win" 2>/dev/null || true
    else
      xdotool key "$k"
    fi
    sleep 2
    import -window root "${out%.png}-$n.png"
  done
  kill $pid 2>/dev/null || true
' bash "$program" "$file" "$out" "${keys[@]}"
echo "wrote $out"
