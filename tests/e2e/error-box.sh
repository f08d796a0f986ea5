#!/usr/bin/env bash
# The error box fits the screen it is shown on, with its OK button on the screen, at every
# scale and font resolution: the real program in Xvfb (1024 x 768) with openbox, driven by
# real key presses; the box measured through the X server and the window manager's frame,
# its OK button found through the accessibility interface and clicked with the mouse.
# Usage: error-box.sh PROGRAM [SCREENSHOT_FOLDER]
set -uo pipefail
program=$1
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)

. "$here/../support/xserver.sh"
. "$here/../support/driver.sh"
# The OK button is found on the accessibility bus.
begin_session accessible

inside() {  # inside X Y W H: whether that rectangle lies on the 1024 x 768 screen
  [ "$1" -ge 0 ] && [ "$2" -ge 0 ] && [ $(($1 + $3)) -le 1024 ] && [ $(($2 + $4)) -le 768 ] && echo yes ||
    echo "no: $3 x $4 at $1, $2"
}

# open_box SETTING: with SETTING (an environment assignment) the program counts the text on
# the clipboard; leaves $pid, $window and $box, the error box that reports it.
open_box() {
  start env "$1" "$program"
  # The focus is in the input field: paste, then Tab to CONTEGGIA and press it with Space.
  xdotool key ctrl+v Tab space
  box=$(wait_for_window Zizovuzazar)
  # Measured once the window manager has framed it.
  wait_until "box $box to be framed" 10 framed "$box" >/dev/null
}
framed() { xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '= ' || { echo "no frame extents"; return 1; }; }

# try SETTING NAME: the box for the text on the clipboard must fit, and a click on its OK
# button must close it.
try() {
  local setting=$1 name=$2 outer ok bx by bw bh
  open_box "$setting"
  outer=$(/usr/bin/python3 "$here/xwait.py" outer "$box")
  # shellcheck disable=SC2086
  check "$setting, $name: box with its frame inside the screen" "yes" "$(inside $outer)"
  [ -n "$shots" ] && wait_drawn "$box" && import -window root "$shots/box-${setting//[^A-Za-z0-9.]/_}-${name// /_}.png"
  ok=$(/usr/bin/python3 "$here/box_button.py" Zizovuzazar "$box")
  echo "$setting, $name: box with its frame at $outer; $(tr "\n" " " <<<"$ok")"
  read -r _ bx by bw bh < <(grep '^ok-on-screen ' <<<"$ok")
  if [ -z "${bh:-}" ]; then
    check "$setting, $name: OK button found" "yes" "no: $ok"
    kill -KILL "$pid"; wait "$pid"
    return
  fi
  check "$setting, $name: OK button inside the screen" "yes" "$(inside "$bx" "$by" "$bw" "$bh")"
  xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1
  check "$setting, $name: a click on OK closes the box" "yes" "$(closed "$box")"
  kill -TERM "$pid"
  finish "$setting, $name: exit code after SIGTERM"
}

for setting in QT_SCALE_FACTOR=1 QT_SCALE_FACTOR=1.25 QT_SCALE_FACTOR=1.5 QT_SCALE_FACTOR=2 QT_FONT_DPI=144; do
  # The longest message: the input at the length just below the length error.
  head -c 4065 /dev/zero | tr '\0' 'x' | to_clipboard
  try "$setting" "4065 characters"
  head -c 1048576 /dev/zero | tr '\0' '7' | to_clipboard
  try "$setting" "1 MiB paste"
done

# The scrolling box keeps the rest of its rules: Ctrl+C copies its whole text, Escape closes it.
text="'$(head -c 4065 /dev/zero | tr '\0' 'x')' is not a valid integer value"
head -c 4065 /dev/zero | tr '\0' 'x' | to_clipboard
open_box QT_SCALE_FACTOR=1.5
focus "$box"
check "scrolling box: Ctrl+C copies the whole text" "$(box_text Zizovuzazar "$text.")" "$(copied ctrl+c)"
xdotool key Escape
check "scrolling box: Escape closes it" "yes" "$(closed "$box")"
kill -TERM "$pid"
finish "scrolling box: exit code after SIGTERM"
summary
