#!/usr/bin/env bash
# The real program under the window managers of the desktops people use on X11 (openbox,
# xfwm4, KWin, mutter, metacity), each in its own Xvfb with a private session bus: the outer
# frame at its place and size, the error box a modal dialog over the main window with no
# entry of its own in the task bar and no window left behind, a window manager replaced while
# the program runs, scales at which the designed place would run off the screen, to the
# last device pixel, a resolution that changes while it runs, and two monitors of one scale
# and of a scale each.
# Screenshots go to the folder $E2E_SCREENSHOTS, when it is set.
set -uo pipefail
program=$1
. "$(dirname "$0")/../support/xserver.sh"
. "$(dirname "$0")/../support/driver.sh"
. "$(dirname "$0")/waits.sh"
. "$(dirname "$0")/../support/xsettings.sh"
begin_session
stop_window_manager
export NO_AT_BRIDGE=1

# A session bus of the test's own, which the desktops' window managers need; the services it
# starts for them end with it.
start_bus session
# shellcheck disable=SC2086
trap 'stop_window_manager; kill $bus_pids ${xsettings_pid:-} 2>/dev/null; stop_xserver; release_runtime; rm -rf "$work"' EXIT

# NAME | command | whether it takes the box's hints against minimising (openbox keeps
# minimise on every dialog; KWin lets any dialog be minimised, with its main window).
managers=(
  "openbox|openbox|no"
  "xfwm4|xfwm4|yes"
  "kwin_x11|kwin_x11|no"
  "mutter|mutter --x11 --replace|yes"
  "metacity|metacity|yes"
)

# The outer frame once it is EXPECTED and stays so, or as it stands when the wait gives up: a
# window manager publishes the frame and places the window in steps, and the program fits its
# client area to the frame's extents after they change.
settled_outer() {  # settled_outer WINDOW EXPECTED
  # shellcheck disable=SC2086
  xwait outer "$1" $2
}
# alike A B: "yes" where two images differ in no more pixels than the blinking caret, which
# may show in one and not in the other, takes. The count of differing pixels leads what
# ImageMagick prints (7 adds their share after it).
alike() {
  local printed differing
  printed=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1)
  differing=$(grep -oE '^[0-9]+' <<<"$printed")
  [ -n "$differing" ] && ((differing <= 200)) && echo yes || echo "no: $printed pixels differ"
}
# Starts a window manager and waits until it has taken the screen: it marks the root window
# with a window of its own, in place of the mark of the one it replaces.
manage_with() {  # manage_with COMMAND...
  local before
  before=$(xwait mark)
  "$@" >>"$work/manager.log" 2>&1 &
  window_manager_pid=$!
  xwait manager "$before" >/dev/null
}
# maximise WINDOW 1|0: asks the window manager to maximise WINDOW, or to restore it, as its
# title bar's button does.
maximise() {
  /usr/bin/python3 - "$@" <<'EOF'
import sys

from Xlib import X, display, protocol

screen = display.Display()
window = screen.create_resource_object("window", int(sys.argv[1]))
atom = screen.intern_atom
request = protocol.event.ClientMessage(
    window=window, client_type=atom("_NET_WM_STATE"),
    data=(32, [int(sys.argv[2]), atom("_NET_WM_STATE_MAXIMIZED_VERT"), atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 1, 0]))
screen.screen().root.send_event(request, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
screen.sync()
EOF
}
end_program() { end_process "$pid" "the program"; }
# Waits until the window manager that ran before the one now running has ended (it was told
# to by its successor).
ended() {  # ended PID
  wait_until -n "the replaced window manager (PID $1) to end" 10 gone "$1" >/dev/null ||
    { echo "the replaced window manager killed"; kill -KILL "$1"; }
  wait "$1" 2>/dev/null
}
# What could not be tried here, for the closing line.
skipped=""
skip() {  # skip WHAT
  echo "SKIP $1"
  skipped="${skipped:+$skipped; }$1"
}
shot() { [ -n "${E2E_SCREENSHOTS:-}" ] && import -window root "$E2E_SCREENSHOTS/desktop-$1.png"; }
# The program's X windows other than the main window, its box if given, and the toolkit's
# unmapped helpers: one a line, none where all is well.
window_tree() { /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/window_tree.py" "$@"; }
has_state() { xprop -id "$1" _NET_WM_STATE | grep -q "$2" && echo yes || echo no; }
# icon_sizes_are WINDOW SIZES: whether the icon WINDOW carries is at SIZES ("32x32 64x64"); prints them.
icon_sizes_are() {
  local now
  now=$(/usr/bin/python3 "$(dirname "$0")/icon.py" sizes "$1")
  echo "$now"
  [ "$now" == "$2" ]
}
all_sizes="32x32 64x64 128x128 256x256"

# Without a window manager the client area is the whole outer frame.
start "$program"
check "no window manager: outer geometry" "89 200 492 326" "$(settled_outer "$window" "89 200 492 326")"
end_program

for row in "${managers[@]}"; do
  IFS='|' read -r name command minimise_hint <<<"$row"
  read -r -a words <<<"$command"
  if ! command -v "${words[0]}" >/dev/null; then
    skip "$name, which is not installed"
    continue
  fi
  if [ "$name" == mutter ] && ! mutter --help 2>&1 | grep -q -- '--x11'; then
    skip "$name, which has no X11 session here"
    continue
  fi
  manage_with "${words[@]}"
  # (xfwm4 4.20 names itself on the screen before the window it names there answers.)
  check "$name: manages the screen" "yes" \
    "$(wait_until -n "$name to manage the screen" 10 window_manager_running >/dev/null && echo yes || echo no)"
  start "$program"
  check "$name: outer geometry" "89 200 492 326" "$(settled_outer "$window" "89 200 492 326")"
  # The larger icons follow the first frame, as a change of the icon the manager takes.
  check "$name: icon at every size" "$all_sizes" \
    "$(wait_until "the window's icon at four sizes" 10 icon_sizes_are "$window" "$all_sizes")"
  count "x"
  box=$(wait_for_window Zizovuzazar)
  # Managed once the window manager has said what it allows the box, and placed where it stays.
  xwait property "$box" _NET_WM_ALLOWED_ACTIONS
  xwait outer "$box" >/dev/null
  shot "$name"
  props=$(xprop -id "$box" _NET_WM_WINDOW_TYPE WM_TRANSIENT_FOR)
  check "$name: box is a dialog" "yes" "$(grep -q '_NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" && echo yes || echo no)"
  check "$name: box is modal" "yes" "$(has_state "$box" _NET_WM_STATE_MODAL)"
  check "$name: box belongs to the main window" "$(printf '0x%x' "$window")" \
    "$(sed -n 's/^WM_TRANSIENT_FOR(WINDOW): window id # //p' <<<"$props")"
  check "$name: box has no task-bar entry" "yes" "$(has_state "$box" _NET_WM_STATE_SKIP_TASKBAR)"
  check "$name: box icon at every size" "$all_sizes" "$(icon_sizes_are "$box" "$all_sizes")"
  check "$name: box has no place in the pager" "yes" "$(has_state "$box" _NET_WM_STATE_SKIP_PAGER)"
  check "$name: the program's windows with its box up: only those two and unmapped helpers" "" \
    "$(window_tree "$window" "$box")"
  allowed=$(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS)
  check "$name: box neither resized nor maximised" "" "$(grep -o '_NET_WM_ACTION_\(RESIZE\|MAXIMIZE_[A-Z]*\)' <<<"$allowed")"
  [ "$minimise_hint" == yes ] &&
    check "$name: box not minimised" "" "$(grep -o '_NET_WM_ACTION_MINIMIZE' <<<"$allowed")"
  # Over the main window: inside its frame, and in the middle of it from side to side.
  read -r bx by bw bh < <(xwait outer "$box")
  # Its middle within 16 pixels of the window's (335): twice its offset within 32.
  middle=$((2 * bx + bw - 2 * 335))
  check "$name: box over the main window" "yes" \
    "$( ((bx >= 89 && by >= 200 && bx + bw <= 581 && by + bh <= 526 && middle * middle <= 32 * 32)) && echo yes ||
        echo "no ($bx,$by ${bw}x$bh)")"
  xdotool windowactivate --sync "$box" >/dev/null 2>&1
  xdotool key Return
  xwait gone "$box"
  check "$name: after a box, no window left" "" "$(window_tree "$window")"
  # A second box leaves nothing behind either.
  count "y"
  box=$(wait_for_window Zizovuzazar)
  xwait property "$box" _NET_WM_ALLOWED_ACTIONS
  check "$name: a second box has no task-bar entry" "yes" "$(has_state "$box" _NET_WM_STATE_SKIP_TASKBAR)"
  check "$name: with a second box up, only the two windows" "" "$(window_tree "$window" "$box")"
  xdotool windowactivate --sync "$box" >/dev/null 2>&1
  xdotool key Return
  xwait gone "$box"
  check "$name: after two boxes, no window left" "" "$(window_tree "$window")"
  count "10"
  check "$name: count after the box" "9496" "$(result)"
  # Maximised, the window is the window manager's to size; restored, it is back at its place.
  maximise "$window" 1
  xwait state "$window" +_NET_WM_STATE_MAXIMIZED_VERT +_NET_WM_STATE_MAXIMIZED_HORZ
  check "$name: maximised, it fills the screen" "0 0 1024 768" "$(settled_outer "$window" "0 0 1024 768")"
  maximise "$window" 0
  xwait state "$window" -_NET_WM_STATE_MAXIMIZED_VERT -_NET_WM_STATE_MAXIMIZED_HORZ
  check "$name: restored, outer geometry" "89 200 492 326" "$(settled_outer "$window" "89 200 492 326")"
  end_program
  stop_window_manager
done

# Replaced while the program runs, by another window manager and then by a new one of the
# same kind: the outer frame stays where it was, and the program goes on.
if command -v xfwm4 >/dev/null && command -v metacity >/dev/null; then
  manage_with openbox
  start "$program"
  settled_outer "$window" "89 200 492 326" >/dev/null
  for replacement in "xfwm4 --replace" "metacity --replace" "metacity --replace"; do
    previous=$window_manager_pid
    frame=$(xwait frame "$window")
    read -r -a words <<<"$replacement"
    manage_with "${words[@]}"
    ended "$previous"
    xwait framed "$window" "$frame" >/dev/null
    check "replaced by ${words[0]}: outer geometry" "89 200 492 326" "$(settled_outer "$window" "89 200 492 326")"
    check "replaced by ${words[0]}: the program goes on" "yes" "$(kill -0 "$pid" 2>/dev/null && echo yes || echo no)"
  done
  count "5"
  check "count after the window managers were replaced" "26" "$(result)"
  end_program
  stop_window_manager
else
  skip "the replacing of window managers, which needs xfwm4 and metacity"
fi

# Scales at which the designed place, 89,200 and 492 x 326 logical pixels, runs off the screen
# or reaches its edge: the window comes in just far enough to show whole, to the last device
# pixel. Each screen size is an X server of its own, as the scale is the program's.
# SCREEN | scale | whether the frame comes in to the right edge | to the bottom edge
scales=(
  "1366x768|1.25|no|no"
  "1366x768|1.5|no|yes"
  "1366x768|1.75|no|yes"
  "1024x768|2|yes|yes"
)
if command -v xfwm4 >/dev/null; then
  for row in "${scales[@]}"; do
    IFS='|' read -r size scale right bottom <<<"$row"
    screen_width=${size%x*} screen_height=${size#*x}
    outer_display=$DISPLAY
    XVFB_SIZE=$size launch_xvfb || { fail "an X server of $size"; continue; }
    export DISPLAY=$xvfb_display
    manage_with xfwm4
    QT_SCALE_FACTOR=$scale start "$program"
    read -r x y w h < <(xwait outer "$window")
    shot "scale-$scale-$size"
    check "$size at $scale: whole on the screen" "yes" \
      "$( ((x >= 0 && y >= 0 && x + w <= screen_width && y + h <= screen_height)) && echo yes ||
          echo "no ($x,$y ${w}x$h)")"
    # Moved in no further than needed: the frame reaches the edge it was moved from (within
    # the scale's rounding), or stays at its designed place on the other axes.
    # shellcheck disable=SC2046
    read -r designed_x designed_y <<<"$(awk -v s="$scale" 'BEGIN { printf "%d %d", 89 * s + 0.5, 200 * s + 0.5 }')"
    near() { (($1 - $2 <= 2 && $2 - $1 <= 2)); }
    check "$size at $scale: moved in no further than needed" "yes" \
      "$( { [ "$right" == yes ] && near $((x + w)) "$screen_width" || { [ "$right" == no ] && near "$x" "$designed_x"; }; } &&
          { [ "$bottom" == yes ] && near $((y + h)) "$screen_height" || { [ "$bottom" == no ] && near "$y" "$designed_y"; }; } &&
          echo yes || echo "no ($x,$y ${w}x$h)")"
    echo "$size at $scale: outer frame $x,$y ${w}x$h"
    end_program
    stop_window_manager
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
    export DISPLAY=$outer_display
  done
else
  skip "the scales at which the place runs off, which need xfwm4"
fi

# The desktop's resolution changes while the program runs, as a settings daemon publishes it
# (Xft/DPI, here through xsettingsd): the window takes the new scale whole, with the outer
# frame and the image of a program started at it, and its logical size and place again when
# the resolution goes back.
# sized WINDOW W H: the outer frame, settled, is W x H; prints it.
sized() {
  local outer
  outer=$(XWAIT_SECONDS=2 xwait outer "$1" 2>/dev/null)
  echo "$outer"
  [ "$(cut -d' ' -f3,4 <<<"$outer")" == "$2 $3" ]
}
# frame_image X Y W H FILE: what the screen shows of the outer frame there.
frame_image() { import -window root -crop "$3x$4+$1+$2" +repage "$5"; }
if command -v xsettingsd >/dev/null; then
  manage_with openbox
  xsettings 192
  start "$program"
  wait_drawn "$window"
  read -r -a at_192 < <(xwait outer "$window")
  frame_image "${at_192[@]}" "$work/started-at-192.png"
  end_program
  xsettings 96
  start "$program"
  check "96 dpi: outer geometry" "89 200 492 326" "$(settled_outer "$window" "89 200 492 326")"
  wait_drawn "$window"
  frame_image 89 200 492 326 "$work/started-at-96.png"
  xsettings 192
  check "96 to 192 dpi while it runs: the outer frame of a start at 192" "${at_192[*]}" \
    "$(settled_outer "$window" "${at_192[*]}")"
  wait_drawn "$window"
  frame_image "${at_192[@]}" "$work/changed-to-192.png"
  shot dpi-192
  check "96 to 192 dpi while it runs: drawn as a start at 192" "yes" \
    "$(alike "$work/started-at-192.png" "$work/changed-to-192.png")"
  xsettings 96
  read -r x y w h < <(wait_until "the outer frame to be 492 x 326 again" 20 sized "$window" 492 326)
  check "192 to 96 dpi while it runs: back at its logical size, whole" "492 326 yes" \
    "$w $h $( ((x >= 0 && y >= 0 && x + w <= 1024 && y + h <= 768)) && echo yes || echo "no ($x,$y)")"
  # It was only moved in for the larger scale: with room again, it goes back to its place.
  check "192 to 96 dpi while it runs: back at its place" "89 200 492 326" \
    "$(settled_outer "$window" "89 200 492 326")"
  wait_drawn "$window"
  frame_image "$x" "$y" "$w" "$h" "$work/changed-to-96.png"
  check "192 to 96 dpi while it runs: drawn as a start at 96" "yes" \
    "$(alike "$work/started-at-96.png" "$work/changed-to-96.png")"
  end_program
  kill "$xsettings_pid"
  wait "$xsettings_pid" 2>/dev/null
  stop_window_manager
else
  skip "a resolution that changes while the program runs, which needs xsettingsd"
fi

# Two monitors side by side on one X screen. One resolution for the whole desktop (Xft/DPI)
# gives every monitor its scale: the window is as large on each. A scale of its own for each
# monitor (QT_SCREEN_SCALE_FACTORS, at 96 dpi) gives the window each one's: dragged onto the
# other, it takes that monitor's scale whole at the place it was dragged to, moved in where it
# would run off, as a program started at that scale.
# drag WINDOW DX DY: drags WINDOW by its title bar with the pointer, DX and DY pixels.
drag() {
  local x y step
  read -r x y _ < <(xwait outer "$1")
  xdotool mousemove $((x + 100)) $((y + 10)) mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove $((x + 100 + $2 * step / 10)) $((y + 10 + $3 * step / 10))
  done
  xdotool mouseup 1
}
# on_monitor X Y W H LEFT: "yes" where the frame lies whole on the monitor of 1024 x 768 at LEFT,0.
on_monitor() { (($1 >= $5 && $2 >= 0 && $1 + $3 <= $5 + 1024 && $2 + $4 <= 768)) && echo yes || echo "no ($1,$2 $3x$4)"; }
if command -v xsettingsd >/dev/null; then
  outer_display=$DISPLAY
  if XVFB_SIZE=2048x768 launch_xvfb; then
    export DISPLAY=$xvfb_display
    check "two monitors: split" "LEFT 0,0 1024x768 RIGHT 1024,0 1024x768" \
      "$(/usr/bin/python3 "$(dirname "$0")/monitors.py" LEFT RIGHT)"
    manage_with openbox
    xsettings_pid=""
    xsettings 192
    start "$program"
    read -r -a started < <(xwait outer "$window")
    echo "two monitors at 192 dpi: started at ${started[*]}"
    check "two monitors at 192 dpi: started whole on the left one" "yes" "$(on_monitor "${started[@]}" 0)"
    drag "$window" 1024 0
    read -r -a dragged < <(xwait outer "$window")
    echo "two monitors at 192 dpi: dragged onto the right one, at ${dragged[*]}"
    check "two monitors at 192 dpi: dragged onto the right one, the same size there" \
      "${started[2]} ${started[3]} yes" "${dragged[2]} ${dragged[3]} $(on_monitor "${dragged[@]}" 1024)"
    end_program
    kill "$xsettings_pid"
    wait "$xsettings_pid" 2>/dev/null
    xsettings_pid=""
    QT_SCREEN_SCALE_FACTORS="LEFT=1;RIGHT=2" start "$program"
    check "a scale for each monitor: started on the left one at 1" "89 200 492 326" \
      "$(settled_outer "$window" "89 200 492 326")"
    drag "$window" 1000 -100
    read -r x y w h < <(xwait outer "$window")
    echo "a scale for each monitor: dragged onto the right one (2), at $x $y $w $h"
    shot two-monitors-dragged-right
    # As large as a start at 192 dpi; at the height dragged to, and in from the right edge
    # just far enough (within the scale's rounding).
    check "a scale for each monitor: dragged onto the right one, at its scale of 2" "${started[2]} ${started[3]}" "$w $h"
    check "a scale for each monitor: dragged onto the right one, whole there where it was dragged" "yes 100 yes" \
      "$(on_monitor "$x" "$y" "$w" "$h" 1024) $y $( ((x + w >= 2046)) && echo yes || echo "no ($x)")"
    drag "$window" $((200 - x)) 100
    check "a scale for each monitor: dragged back onto the left one, at its scale of 1" "200 200 492 326" \
      "$(settled_outer "$window" "200 200 492 326")"
    count "5"
    check "a scale for each monitor: a count after the drags" "26" "$(result)"
    end_program
    stop_window_manager
    kill "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null
  else
    fail "an X server of 2048x768"
  fi
  export DISPLAY=$outer_display
else
  skip "two monitors at one resolution and at a scale of each one's own, which need xsettingsd"
fi

# The closing tally names what was skipped, and why.
[ "$failures" -eq 0 ] || { echo "Program output:"; cat "$work/program.log" 2>/dev/null; }
echo "$passes passed, $failures failed${skipped:+ (skipped: $skipped)}"
[ "$failures" -eq 0 ]
