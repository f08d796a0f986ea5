#!/usr/bin/env bash
# End-to-end tests of the real program in a real X server (Xvfb with openbox): real key
# presses and clicks through xdotool, results read back through the clipboard and screenshots.
set -uo pipefail
program=$1
# The tests' own session manager, a tool built with them; without it (the installed program
# tested where nothing is built) the log-off checks are skipped.
session_manager=${2:-}
# The pointer size a desktop session asks its programs for.
export XCURSOR_SIZE=32

. "$(dirname "$0")/../support/xserver.sh"
. "$(dirname "$0")/../support/driver.sh"
. "$(dirname "$0")/../support/xsettings.sh"
begin_session
pid=""
manager=""
# The test's session manager ends on SIGTERM and takes its socket in the machine's ICE folder
# away; one killed outright leaves that socket, which is named by its PID.
end_manager() {
  [ -n "$manager" ] || return 0
  kill "$manager" 2>/dev/null
  wait "$manager" 2>/dev/null
  [ ! -S "/tmp/.ICE-unix/$manager" ] || rm -f "/tmp/.ICE-unix/$manager"
}
trap '[ -z "$pid" ] || kill "$pid" 2>/dev/null; end_manager; stop_xserver; rm -rf "$work"' EXIT

# The colours of the window's client area, as the server shows them now (see pixels.py).
pixels() { /usr/bin/python3 "$(dirname "$0")/pixels.py" "$1" "$window" "${@:2}"; }
pixel_now() { pixels at "$1" "$2"; }
# result_field STATE: "shown" or "hidden", the result field's state once it is STATE or, on
# giving up after 10 seconds, the state it kept. (Its repaint may come after the count.)
result_field() { wait_until "the result field to be $1" 10 field_is "$1"; }
field_is() {
  local now
  now=$([ "$(pixel_now 410 186)" == 00FFFF ] && echo shown || echo hidden)
  echo "$now"
  [ "$now" == "$1" ]
}
# painted: waits until the window shows its face, Label4's aqua, after its first frame.
painted() { wait_until "the window's first frame" 10 pixel_is 194 18 00FFFF >/dev/null; }
pixel_is() { local now; now=$(pixel_now "$1" "$2"); echo "$now at $1, $2"; [ "$now" == "$3" ]; }
icon() { /usr/bin/python3 "$(dirname "$0")/icon.py" "$1" "$window" "${@:2}"; }
icon_sizes_are() { local now; now=$(icon sizes); echo "$now"; [ "$now" == "$1" ]; }
pointer_is() {
  local now
  now=$(/usr/bin/python3 "$(dirname "$0")/pointer.py")
  echo "$now"
  [ "$(head -1 <<<"$now")" == "$1" ]
}

# The window carries the program's own icon, not one the window manager stands in with.
start "$program"
check "window icon is MAINICON, 32 x 32" "same" "$(icon first "$(dirname "$0")/../../app/resources/MAINICON.xpm")"
# And the larger sizes drawn anew, so that a switcher or a title bar at a high scale never
# shows the 32-pixel image enlarged; they follow the first frame.
check "window icon sizes" "32x32 64x64 128x128 256x256" \
  "$(wait_until "the window's icon at four sizes" 10 icon_sizes_are "32x32 64x64 128x128 256x256")"

# Over "Esci" the server shows the program's own column-resize pointer, at the desktop's size.
xdotool mousemove --window "$window" 76 244
# The program sets the pointer once it has the motion.
pointer=$(wait_until "the pointer over Esci to be 32 x 32" 10 pointer_is "32x32 hot 16,16")
check "pointer over Esci" "32x32 hot 16,16" "$(head -1 <<<"$pointer")"
check "pointer over Esci: arrowhead, shaft and bar, the gap, bar, shaft and arrowhead" "yes" \
  "$(tail -1 <<<"$pointer" | grep -qE '^t*w+k{8,}w+t*w+k{8,}w+t*$' && echo yes || echo no)"

# Counts, a bad input and an overflow, each report followed by a normal count; after a failed
# count no earlier count stands beside the input.
for row in "10=9496" "27=3.02067674597555E15" "1839=6.56220314366553E2620" "01=1"; do
  count "${row%%=*}"
  check "count ${row%%=*}" "${row#*=}" "$(result)"
done
# The error box is a modal dialog of fixed size, transient for the main window, that asks for
# no minimise or maximise button: the window manager allows it neither resizing nor maximising.
count "x"
box=$(wait_for_window Zizovuzazar)
props=$(xprop -id "$box" _NET_WM_WINDOW_TYPE _NET_WM_STATE WM_TRANSIENT_FOR _NET_WM_ALLOWED_ACTIONS)
check "error box is a dialog" "yes" "$(grep -q '^_NET_WM_WINDOW_TYPE(ATOM) = _NET_WM_WINDOW_TYPE_DIALOG' <<<"$props" && echo yes || echo no)"
check "error box is modal" "yes" "$(grep -q '^_NET_WM_STATE(ATOM) = .*_NET_WM_STATE_MODAL' <<<"$props" && echo yes || echo no)"
check "error box is transient for the main window" "$(printf '0x%x' "$window")" \
  "$(sed -n 's/^WM_TRANSIENT_FOR(WINDOW): window id # //p' <<<"$props")"
check "error box asks for no minimise or maximise button" "none" "$(/usr/bin/python3 "$(dirname "$0")/box_hints.py" buttons "$box")"
check "error box of fixed size" "fixed" "$(/usr/bin/python3 "$(dirname "$0")/box_hints.py" size "$box")"
check "error box neither resized nor maximised" "" "$(grep '^_NET_WM_ALLOWED_ACTIONS' <<<"$props" | grep -o '_NET_WM_ACTION_\(RESIZE\|MAXIMIZE_[A-Z]*\)')"
focus "$box"
xdotool key Return
check "Enter closes the box" "yes" "$(closed "$box")"
count "12a"
check "bad input box" "$(box_text Zizovuzazar "'12a' is not a valid integer value.")" "$(error_box Zizovuzazar)"
check "result after the bad input" "hidden" "$(result_field hidden)"
count "4"
check "count after the bad input" "10" "$(result)"
count "1840"
check "overflow box" "$(box_text Zizovuzazar "Floating point overflow.")" "$(error_box Zizovuzazar)"
check "result after the overflow" "hidden" "$(result_field hidden)"
count "5"
check "count after the overflow" "26" "$(result)"
check "result after a count" "shown" "$(result_field shown)"

# The look: the outer frame and the colours of every box and field.
check "outer geometry" "89 200 492 326" "$(/usr/bin/python3 "$(dirname "$0")/xwait.py" outer "$window" 89 200 492 326)"
colours=("Label4 194 18 00FFFF" "Label5 57 137 00FF00" "Label2 17 190 00FFFF" "Label3 105 70 00FFFF"
         "Label6 97 82 00FFFF" "Edit1 140 156 00FF00" "Edit3 410 186 00FFFF")  # NAME X Y COLOUR
points=()
for row in "${colours[@]}"; do read -r _ px py _ <<<"$row"; points+=("$px" "$py"); done
mapfile -t seen < <(pixels at "${points[@]}")
for i in "${!colours[@]}"; do
  read -r name _ _ colour <<<"${colours[i]}"
  check "colour of $name" "$colour" "${seen[i]:-}"
done
check "window background is not a control colour" "yes" \
  "$(case $(pixel_now 470 240) in 00FFFF|00FF00|FF0000) echo no;; *) echo yes;; esac)"
[ -z "${E2E_SCREENSHOT:-}" ] || import -window root "$E2E_SCREENSHOT"
click 76 244
finish "exit code after Esci"

# A message of 4096 characters, too tall for the screen, scrolls in its box; Enter still
# closes it. (error-box.sh checks that every box fits the screen.)
start "$program"
head -c 4065 /dev/zero | tr '\0' 'x' | to_clipboard
click 120 144
xdotool key ctrl+v
click 232 136
box=$(wait_for_window Zizovuzazar)
focus "$box"
xdotool key Return
check "Enter closes the long message box" "yes" "$(closed "$box")"
focus "$window"
xdotool key alt+F4  # to the window manager, which asks the window to close
finish "exit code after Alt+F4"

# Hostile input (driver.sh's list): pasted texts are rejected with a message that holds them
# exactly, nothing of them interpreted; a paste of a million characters gives the length error
# and the program stays responsive.
start "$program"
paste_hostile_texts
head -c 1000000 /dev/zero | tr '\0' '7' | to_clipboard
click 120 144
pasted=$(date +%s%N)
xdotool key ctrl+a ctrl+v
click 232 136
check "a million characters" "$(box_text Zizovuzazar "Format result longer than 4096 characters.")" "$(error_box Zizovuzazar)"
echo "paste of a million characters to its box: $(( ($(date +%s%N) - pasted) / 1000000 )) ms (Ctrl+C and OK included)"
count "6"
check "count after the hostile input" "76" "$(result)"
kill -TERM "$pid"
finish "exit code after the hostile input"

# A dark desktop theme: the window keeps the light system colours that its own were chosen
# against, so the buttons' black captions stay legible; the error box follows the desktop.
start env QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark "$program"
painted
for row in "CONTEGGIA 190 128 85 17" "Esci 50 237 55 15"; do
  read -r name bx by bw bh <<<"$row"
  { read -r ratio; read -r legible; } < <(pixels contrast "$bx" "$by" "$bw" "$bh" 4.5)
  echo "dark theme: caption contrast of $name $ratio:1"
  check "caption contrast of $name under a dark theme" "yes" "${legible:-}"
done
[ -z "${E2E_SCREENSHOT:-}" ] || import -window root "${E2E_SCREENSHOT%.png}-dark.png"
count "x"
box=$(wait_for_window Zizovuzazar)
wait_drawn "$box"
check "error box follows the dark theme" "yes" "$(/usr/bin/python3 "$(dirname "$0")/pixels.py" face "$box" 0.2 | tail -1)"
[ -z "${E2E_SCREENSHOT:-}" ] || import -window "$box" "${E2E_SCREENSHOT%.png}-dark-box.png"
focus "$box"
xdotool key Return
check "Enter closes the box under a dark theme" "yes" "$(closed "$box")"
kill -TERM "$pid"
finish "exit code under a dark theme"

# The command line is not the program's input: Qt's own options change nothing either.
printf 'QWidget { background: #FF0000; }\n' >"$work/red.qss"
start "$program" -stylesheet "$work/red.qss" -qwindowtitle Altro
painted
check "window title with -qwindowtitle" "ZIZOVUZAZAR" "$(xdotool getwindowname "$window" 2>/dev/null)"
check "window background with -stylesheet" "F0F0F0" "$(pixel_now 470 240)"
count "7"
check "count with options on the command line" "232" "$(result)"
kill -TERM "$pid"
finish "exit code with options on the command line"

# An idle program sleeps: 10 seconds after the last input the caret stops blinking and stays
# shown in the empty input field; the next key press has it blink again.
# looks: the caret inside Edit1 in looks for 3 seconds, "y" for each where it shows, "n" where
# not: a blinking caret hides for half a second every second.
looks() { /usr/bin/python3 "$(dirname "$0")/pixels.py" caret "$window" 90 132 59 24 3; }
# At rest once shown in every look (6 at least): idle for 10 seconds from the start, it stops
# blinking.
at_rest() { local seen; seen=$(looks); echo "$seen"; [[ $seen != *n* && ${#seen} -ge 6 ]]; }
start "$program"
check "caret at rest, shown in every look" "yes" \
  "$(wait_until "the caret to rest" 30 at_rest >/dev/null && echo yes || echo no)"
xdotool key Left
shown=$(looks)
check "caret blinks again after a key press" "yes" "$([[ $shown == *y* && $shown == *n* ]] && echo yes || echo "no ($shown)")"
kill -TERM "$pid"
finish "exit code after the caret's rest"

# The task bar labels the entry by its icon name, which is the title; the caption stays.
for row in "DEMO.EXE=Demo" "my.tool.exe=my"; do
  cp "$program" "$work/${row%%=*}"
  start "$work/${row%%=*}"
  check "icon names of ${row%%=*}" "WM_ICON_NAME(STRING) = \"${row#*=}\" _NET_WM_ICON_NAME(UTF8_STRING) = \"${row#*=}\"" \
    "$(xprop -id "$window" WM_ICON_NAME _NET_WM_ICON_NAME | tr '\n' ' ' | sed 's/ $//')"
  check "caption of ${row%%=*}" "ZIZOVUZAZAR" "$(xdotool getwindowname "$window" 2>/dev/null)"
  kill -TERM "$pid"
  finish "exit code of ${row%%=*}"
done

# The title comes from the executable's name.
cp "$program" "$work/ZIZO.copy.bin"
start "$work/ZIZO.copy.bin"
check "window class" 'WM_CLASS(STRING) = "ZIZO.copy.bin", "Zizo"' "$(xprop -id "$window" WM_CLASS)"
count "x"
check "title of a renamed copy" "$(box_text Zizo "'x' is not a valid integer value.")" "$(error_box Zizo)"
kill -HUP "$pid"
finish "exit code after SIGHUP"
# Without any locale, or under "C", whose encoding is not UTF-8 (the toolkit switches to a
# UTF-8 one by itself), the program says nothing either.
for locale in "" C; do
  start env -u LANG ${locale:+LC_ALL=$locale} "$program"
  count 27
  check "count 27 under the locale '$locale'" "3.02067674597555E15" "$(result)"
  kill -TERM "$pid"
  finish "exit code under the locale '$locale'"
done
# Without an accessibility bus, as on every desktop above, the parts for screen readers say
# nothing either.
check "nothing said by any run so far" "" "$(grep -v '^QStandardPaths: XDG_RUNTIME_DIR' "$work/program.log")"

# The end of a session: the X server goes from under the program, or a session manager asks it
# to save itself for a log-off and then to die. Each ends through the shutdown with exit code
# 0, without a word about a broken connection and without asking the user anything.
launch_xvfb
: >"$work/program.log"
DISPLAY=$xvfb_display "$program" >"$work/program.log" 2>&1 &
pid=$!
DISPLAY=$xvfb_display wait_for_window ZIZOVUZAZAR >/dev/null
kill -TERM "$xvfb_pid"
finish "exit code when the X server goes"
check "nothing said when the X server goes" "" "$(grep -v '^QStandardPaths: XDG_RUNTIME_DIR' "$work/program.log")"

if [ -n "$session_manager" ]; then
  # join_session [HOW]: the program started in a session of the test's own session manager,
  # which is left in $manager with its log in $work/manager.log; its window is waited for only
  # where the session does not end at once.
  join_session() {
    "$session_manager" 20 "$@" >"$work/manager.log" &
    manager=$!
    wait_until "the session manager to give its address" 10 file_has "$work/manager.log" '^SESSION_MANAGER=' >/dev/null
    case ${1:-} in
      on-signal|vanish) start env "$(head -1 "$work/manager.log")" "$program";;
      *) launch env "$(head -1 "$work/manager.log")" "$program";;
    esac
  }
  log_off_lines() { sed -n '2,6p' "$work/manager.log"; }
  logged_off=$(printf '%s\n' "registered: yes" "saves done: 2, the last succeeded" "interaction asked: no" \
    "die sent: yes" "client gone: yes")
  join_session
  wait "$manager"
  finish "exit code after the session manager's die"
  check "the session manager's log-off" "$logged_off" "$(log_off_lines)"
  # "die" said twice, and a log-off while the error box shows: one clean end each, at once.
  join_session die-twice
  wait "$manager"
  finish "exit code after die twice"
  check "log-off with die twice" "$logged_off" "$(log_off_lines)"
  join_session on-signal
  count "x"
  wait_for_window Zizovuzazar >/dev/null
  kill -USR1 "$manager"
  wait "$manager"
  finish "exit code after a log-off during the error box"
  check "log-off during the error box" "$logged_off" "$(log_off_lines)"
  check "the error box does not hold the log-off up" "yes" \
    "$(awk '/^log-off took:/ { print ($3 < 1000 ? "yes" : "no (" $3 " ms)") }' "$work/manager.log")"
  # A session manager that goes away changes nothing: the program counts, and ends with 0 later.
  join_session vanish
  wait "$manager"
  check "the vanished session manager's socket gone with it" "" "$(ls "/tmp/.ICE-unix/$manager" 2>/dev/null)"
  # A count answered shows that the program has handled what came before it, the lost
  # connection to the session manager too.
  count "6"
  check "count after the session manager went" "76" "$(result)"
  check "still running after the session manager went" "yes" "$(kill -0 "$pid" 2>/dev/null && echo yes || echo no)"
  kill -TERM "$pid"
  finish "exit code after the session manager went"
else
  echo "SKIP the log-off by a session manager: no session manager tool given"
fi

# The desktop's resolution changes while the program runs (Xft/DPI, as a settings daemon
# publishes it): the window takes the new scale whole, at twice its size and on the screen,
# and its own size and place again when the resolution goes back.
# twice_and_whole WINDOW: the outer frame, once it is twice 492 x 326 (give or take the frame's
# own rounding) and whole on the screen of 1024 x 768.
outer_frame() { /usr/bin/python3 "$(dirname "$0")/xwait.py" outer "$@"; }
twice_and_whole() {
  local x y w h
  read -r x y w h < <(XWAIT_SECONDS=2 outer_frame "$1" 2>/dev/null)
  echo "${x:-?} ${y:-?} ${w:-?} ${h:-?}"
  ((w >= 980 && w <= 990 && h >= 650 && h <= 670 && x >= 0 && y >= 0 && x + w <= 1024 && y + h <= 768))
}
if command -v xsettingsd >/dev/null; then
  xsettings 96
  start "$program"
  check "96 dpi: outer frame" "89 200 492 326" "$(outer_frame "$window" 89 200 492 326)"
  xsettings 192
  doubled=$(wait_until "the outer frame to be twice its size, whole on the screen" 20 twice_and_whole "$window")
  check "96 to 192 dpi while it runs: twice its size, whole on the screen" "yes" \
    "$(twice_and_whole "$window" >/dev/null && echo yes || echo "no ($doubled)")"
  xsettings 96
  check "192 to 96 dpi while it runs: its own size and place" "89 200 492 326" \
    "$(outer_frame "$window" 89 200 492 326)"
  kill -TERM "$pid"
  finish "exit code after the resolution changes"
  kill "$xsettings_pid"
  wait "$xsettings_pid" 2>/dev/null
else
  echo "SKIP a resolution that changes while the program runs: xsettingsd is not installed"
fi

# Without a display: the failure report on standard error, exit code 1.
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$program" >"$work/nodisplay.log" 2>&1
code=$?
check "exit code without a display" "1" "$code"
check "report without a display" "yes" \
  "$(grep -qE '^Exception EToolkitError in module Zizovuzazar at [0-9A-F]{8}\.$' "$work/nodisplay.log" && echo yes || echo no)"
grep -qE '^Exception' "$work/nodisplay.log" || cat "$work/nodisplay.log"

summary
