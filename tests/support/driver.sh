# Sourced by the tests that drive the real window in an X server (after xserver.sh): the
# checks with their tally, and the user's steps: start the program, type and count, read the
# result and the error box through the clipboard, and see the program end.
# begin_session sets up what they share; a script that needs no X server calls begin_tally.
. "$(dirname "${BASH_SOURCE[0]}")/wait.sh"
. "$(dirname "${BASH_SOURCE[0]}")/home.sh"
driver_support=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The tally, one for every test script: check and fail count in $passes and $failures, a wait
# that gave up (in a command substitution too) in $work/gave-up; summary adds them up.
begin_tally() {  # a scratch folder in $work with the test's own home in it, and the tally at zero
  work=$(mktemp -d) || { echo "FAIL no scratch folder of the test's own could be made" >&2; exit 1; }
  own_home "$work"
  failures=0
  passes=0
}
# begin_session [accessible]: a scratch folder, the tally at zero, and an X server with its
# window manager; with "accessible", the accessibility bus too (start_accessibility), and the
# clicks then go to the controls found by their accessible names. All of them go when the
# script exits (end_session, which a script's own trap calls last).
begin_session() {
  begin_tally
  trap 'end_session' EXIT
  start_xserver || exit 1
  [ "${1:-}" != accessible ] || start_accessibility || exit 1
}
end_session() {
  stop_buses
  stop_xserver
  release_runtime
  rm -rf "$work"
}

# start_accessibility [UID:GID FOLDER]: the accessibility bus on a session bus of the test's
# own, made after its home: the bus's socket goes into the test's own runtime folder (else it
# would be the same file for every test of this user, which the next test's bus replaces).
# With a user and a folder, both buses run as that user, their sockets in FOLDER (for a
# program of that user, which reaches FOLDER at the same path). The toolkit is told to serve
# the bus whether or not a screen reader runs; the clicks at the form's controls go where it
# shows them from then on. Says what did not come and returns 1 on a failure.
start_accessibility() {
  local as=()
  [ -z "${1:-}" ] || as=(setpriv --reuid="${1%:*}" --regid="${1#*:}" --clear-groups)
  start_bus session "$@"
  [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || return 1
  XDG_RUNTIME_DIR=${2:-$XDG_RUNTIME_DIR} "${as[@]}" /usr/libexec/at-spi-bus-launcher --launch-immediately \
    >/dev/null 2>&1 &
  bus_pids="$bus_pids $!"
  local address
  address=$(wait_until "the accessibility bus to give its address" 30 accessibility_bus) || return 1
  echo "accessibility bus: $address"
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
  controls_found_by=names
}
# Once the launcher owns its name (asked first: a call to the name would start another
# launcher, outside the test's runtime folder), it gives the bus's address.
accessibility_bus() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
    string:org.a11y.Bus 2>/dev/null | grep -q 'boolean true' || { echo "the launcher has no name yet"; return 1; }
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>&1 | grep -o 'unix:[^"]*'
}

# failed: whether anything failed so far, a wait that gave up included.
failed() { [ "$failures" -ne 0 ] || [ -s "$work/gave-up" ]; }

# summary [LOG...]: the closing tally, after a failure with the last lines of each LOG, or the
# program's whole output where none is named; its status is the script's.
summary() {
  # The waits that gave up, each said when it did.
  [ ! -s "$work/gave-up" ] || failures=$((failures + $(wc -l <"$work/gave-up")))
  : >"$work/gave-up"
  if [ "$failures" -ne 0 ]; then
    if [ $# -gt 0 ]; then
      tail -n 5 "$@"
    elif [ -s "$work/program.log" ]; then
      echo "Program output:"
      cat "$work/program.log"
    fi
  fi
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}

fail() {  # fail WHAT: a failure that no check stands for, said in one line
  failures=$((failures + 1))
  printf 'FAIL %s\n' "$1"
}

check() {  # check NAME EXPECTED ACTUAL
  if [ "$2" == "$3" ]; then
    passes=$((passes + 1))
  else
    failures=$((failures + 1))
    printf 'FAIL %s\n  expected: %q\n  actual:   %q\n' "$1" "${2:0:300}" "${3:0:300}"
  fi
}

launch() {  # launch COMMAND...: starts the program with its output logged, leaves $pid
  "$@" >>"$work/program.log" 2>&1 &
  pid=$!
}
start() {  # start COMMAND...: launches the program and waits for its window: leaves $pid and $window
  launch "$@"
  window=$(wait_for_window ZIZOVUZAZAR)
  focus "$window"
}

# focus WINDOW: activates WINDOW and waits until it has the keyboard: the window manager may
# announce the activation before it moves the focus, and keys go where the focus is.
focus() {
  [ -n "$1" ] || return 1  # no window came: that wait said so
  # Without a window manager nobody answers an activation: the focus is set directly.
  if window_manager_running; then
    xdotool windowactivate --sync "$1" >/dev/null 2>&1
  else
    xdotool windowfocus --sync "$1" >/dev/null 2>&1
  fi
  wait_until "window $1 to have the keyboard focus" 10 focused "$1" >/dev/null
}
focused() {
  local now
  now=$(xdotool getwindowfocus 2>/dev/null)
  [ "$now" == "$1" ] || { echo "the focus is on ${now:-no window}"; return 1; }
}

# The program handles the X server's input in the order it was sent: a step that only sends
# input waits for nothing; the step that reads what came of it waits for that.
# The form's controls, where the clicks go: found on the accessibility bus by their accessible
# names after start_accessibility; else, where no accessibility reaches (Wine), at the points
# of the form's one table of them (tests/support/drive/form.py).
controls_found_by=points
# controls: "NAME X Y" a line for each of the form's controls of $window (INPUT, COUNT,
# RESULT, EXIT), in the X server's pixels, from locate.py; asked again only when the window,
# its place or its size changed. What locate.py says of a control it did not find is kept
# beside them (in a file: a command substitution's subshell asks too).
controls() {
  local key
  key="$controls_found_by $window $(xdotool getwindowgeometry "$window" 2>&1 | tr '\n' ' ')"
  if [ "$key" != "$(cat "$work/controls.key" 2>/dev/null)" ]; then
    if [ "$controls_found_by" == names ]; then
      /usr/bin/python3 "$driver_support/drive/locate.py" "$window" >"$work/controls" 2>"$work/controls.error"
    else
      /usr/bin/python3 "$driver_support/drive/locate.py" --points "$window" >"$work/controls" 2>"$work/controls.error"
    fi
    printf '%s' "$key" >"$work/controls.key"
  fi
  cat "$work/controls"
}
# click_control INPUT|COUNT|RESULT|EXIT: a click at the middle of that control of $window. A
# control not found fails, saying which and why (counted in a command substitution too), and
# nothing is clicked.
click_control() {
  local x y
  read -r _ x y < <(controls | grep "^$1 ")
  if [ -z "${y:-}" ]; then
    printf 'FAIL no %s to click in window %s: %s\n' "$1" "$window" \
      "$(tr '\n' ' ' <"$work/controls.error" | grep . || echo "locate.py gave no place for it")" >&2
    echo "the control $1 to click" >>"$work/gave-up"
    return 1
  fi
  xdotool mousemove "$x" "$y" click 1
}
count() {  # count TEXT: types TEXT into the input field (replacing it) and presses CONTEGGIA
  focus "$window"
  click_control INPUT || return 1
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$1"
  click_control COUNT
}
result() { click_control RESULT || return 1; copied ctrl+a ctrl+c; }
# box_window TITLE: the error box's window id once it is shown; a script whose box is found
# otherwise (Wine's, by its owner) defines its own after sourcing this.
box_window() { wait_for_window "$1"; }
error_box() {  # error_box TITLE: prints the box's title and text copied with Ctrl+C, then presses OK
  local box
  box=$(box_window "$1")
  focus "$box"
  copied ctrl+c
  xdotool key Return
  # The box goes before the next step starts, and the focus is back in the window.
  [ "$(closed "$box")" == yes ] || echo "(the box stayed open)"
  focus "$window"
}

# Hostile pastes: texts that the input field takes as they are and the count rejects with a
# message that holds them exactly, nothing of them interpreted: markup, a tab, a line break,
# a right-to-left mark, a combining accent, digits of other scripts, format directives, a
# right-to-left override and right-to-left letters.
hostile_texts=('<b>5</b>' $'5\t' $'1\n2' $'\u200f5' $'5\u0301' $'\U0001D7D3' $'\u0665' '&amp; %s %1 \n' $'\u202e12'
               $'\u05d0\u05d1 12')
# Not named paste: that would hide the standard tool from every script that sources this.
paste_input() {  # paste_input TEXT: replaces the input field's text with TEXT through the clipboard
  printf '%s' "$1" | to_clipboard
  focus "$window"
  click_control INPUT || return 1
  xdotool key ctrl+a ctrl+v
}
# paste_hostile_texts: pastes each of them, counts, and checks the box (error_box TITLE, the
# script's own where it has one).
paste_hostile_texts() {
  local text
  for text in "${hostile_texts[@]}"; do
    paste_input "$text"
    click_control COUNT
    check "hostile text $(printf %q "$text")" "$(box_text Zizovuzazar "'$text' is not a valid integer value.")" \
      "$(error_box Zizovuzazar)"
  done
}

# copied KEY...: presses KEY... (a copy) and prints the text that then lands on the clipboard.
# A mark of the test's own is put on the clipboard first, so that only a new copy ends the wait.
copied() {
  local mark holder
  mark="(the test's clipboard mark $RANDOM$RANDOM)"
  printf %s "$mark" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
  holder=$!
  wait_until "the clipboard to hold the test's mark" 10 clipboard_is "$mark" >/dev/null
  xdotool key "$@"
  wait_until "a copy by $* to reach the clipboard" 10 clipboard_not "$mark"
  # It ends by itself once it lost the clipboard.
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
}
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { local now; now=$(clipboard); echo "${now:0:100}"; [ "$now" == "$1" ]; }
clipboard_not() { local now; now=$(clipboard); echo "$now"; [ "$now" != "$1" ]; }

# to_clipboard: puts standard input on the clipboard, through xclip, and waits until the
# clipboard holds it (xclip takes the clipboard after it went to the background).
to_clipboard() {
  cat >"$work/to-clipboard"
  xclip -selection clipboard "$work/to-clipboard"
  wait_until "the clipboard to hold the text of $(wc -c <"$work/to-clipboard") bytes put there" 10 \
    holds_file "$work/to-clipboard" >/dev/null
}
holds_file() { clipboard | cmp -s - "$1" || { echo "other text: $(clipboard | head -c 100)"; return 1; }; }

# wait_drawn WINDOW: waits until WINDOW shows more than a background: text and controls drawn
# give it many colours, a window not drawn yet has one.
wait_drawn() { wait_until "window $1 to be drawn" 10 drawn "$1" >/dev/null; }
drawn() {
  local colours
  # No window came (the wait for it said so): import without one would wait for a click.
  [ -n "$1" ] || { echo "no window"; return 1; }
  colours=$(import -window "$1" "$work/drawn.png" 2>/dev/null && convert "$work/drawn.png" -format %k info:)
  echo "${colours:-no image of} colours"
  [ "${colours:-0}" -gt 8 ]
}

closed() {  # closed WINDOW: "yes" once WINDOW is no longer shown, within 10 seconds, else "no"
  # No window came (the wait for it said so): xwininfo without one would wait for a click.
  [ -n "$1" ] || { echo no; return; }
  wait_until "window $1 to close" 10 not_viewable "$1" >/dev/null && echo yes || echo no
}
not_viewable() {
  ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || { echo "still shown"; return 1; }
}
finish() {  # finish NAME: checks that the program ends within 10 seconds with exit code 0
  local code=timeout
  if wait_until "the program (PID $pid) to end" 10 gone "$pid" >/dev/null; then
    wait "$pid"; code=$?
  else
    kill -KILL "$pid"; wait "$pid"
  fi
  check "$1" "0" "$code"
}
box_text() { printf -- '---------------------------\n%s\n---------------------------\n%s\n---------------------------\nOK\n---------------------------' "$1" "$2"; }

# A line of a WAYLAND_DEBUG trace where the compositor configures the program's top-level
# window: an event (not a request, which "->" marks), whose object libwayland writes as
# xdg_toplevel@ID up to 1.22 and xdg_toplevel#ID from 1.23, after the name of the queue it
# came on ("{Default Queue}") where it gives one, and after a time stamp in seconds or, in
# later releases, as a time of day. For grep -E.
toplevel_configured='^\[[ 0-9.:]*\] +(\{[^}]*\} +)?xdg_toplevel[@#][0-9]+\.configure\('

# release_runtime: the desktop's document portal, which a bus of the test's own starts beside
# the settings portal that the toolkit asks from Qt 6.8 on (where the portals are installed),
# mounts its files in the session's runtime folder; they go before the test's folder does.
release_runtime() {
  [ -n "${XDG_RUNTIME_DIR:-}" ] && grep -q " $XDG_RUNTIME_DIR/doc " /proc/mounts || return 0
  fusermount3 -u -z "$XDG_RUNTIME_DIR/doc" 2>/dev/null || umount -l "$XDG_RUNTIME_DIR/doc" 2>/dev/null || true
}

# A bus daemon of the test's own (start_bus session|system [UID:GID FOLDER]): its address is
# exported as DBUS_SESSION_BUS_ADDRESS or DBUS_SYSTEM_BUS_ADDRESS, its PID goes onto
# $bus_pids, for the script to end it (stop_buses). Not in a command substitution, whose
# subshell would lose the PID. With a user and a folder it runs as that user, its socket in
# FOLDER, and it lets root in too, as the accessibility bus does (the test's tools run as
# root).
bus_pids=""
start_bus() {
  local as=() configuration=--session
  if [ -n "${2:-}" ]; then
    as=(setpriv --reuid="${2%:*}" --regid="${2#*:}" --clear-groups)
    printf '%s\n' '<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"' \
      ' "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">' \
      '<busconfig><include>/usr/share/dbus-1/session.conf</include>' \
      '<policy context="default"><allow user="root"/></policy></busconfig>' >"$work/$1-bus.conf"
    configuration=--config-file=$work/$1-bus.conf
  fi
  "${as[@]}" dbus-daemon "$configuration" --nofork --address="unix:path=${3:-$work}/$1-bus" --print-address=3 \
    3>"$work/$1" >/dev/null 2>&1 &
  bus_pids="$bus_pids $!"
  wait_until "the $1 bus to write its address" 10 file_has "$work/$1" . >/dev/null
  export "DBUS_${1^^}_BUS_ADDRESS=$(head -1 "$work/$1")"
}
stop_buses() {
  # shellcheck disable=SC2086
  [ -z "$bus_pids" ] || { kill $bus_pids 2>/dev/null; wait $bus_pids 2>/dev/null; }
  bus_pids=""
}
