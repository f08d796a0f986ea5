#!/usr/bin/env bash
# The real program in a GNOME session on Wayland: gnome-shell as a headless compositor with a
# virtual monitor, on a session bus and a system bus of the test's own. Started as
# the desktop starts it, the program takes the road its toolkit is right on there.
# - Before Qt 6.8, through Xwayland, where GNOME draws its title bar: the outer frame at its
#   place and size, the error box a modal dialog of the main window over it, offered neither
#   minimising nor maximising, and a count after it, through real key presses and clicks.
# - From Qt 6.8 on, natively, under the toolkit's own title bar: the window 492 x 326 as the
#   shell shows it, the error box (from keys typed on the shell's own keyboard) a modal dialog
#   attached to the main window, over it and without an entry of its own, and the window still
#   492 x 326 in logical pixels once the monitor's scale becomes 150 % while it runs; and,
#   asked to go through Xwayland, 492 x 326 in logical pixels after a change from 100 % to
#   200 % under Xwayland's own scaling.
# As in a session, GNOME's settings service runs beside the shell, the services the bus starts
# reach the shell's displays, and the overview the session opens in is left.
# Screenshots (through the shell's own screenshot service) go to $E2E_SCREENSHOTS, when set.
set -uo pipefail
program=$1
here=$(dirname "$0")
. "$here/../support/xserver.sh"
. "$here/../support/driver.sh"
. "$here/../support/xsettings.sh"

if ! command -v gnome-shell >/dev/null; then
  echo "SKIP gnome-shell is not installed"
  exit 77
fi
begin_tally
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
# The road: the toolkit's version, from the name of the core library the program loads.
toolkit=$(ldd "$program" | grep -o 'libQt6Core\.so\.6 => [^ ]*' | awk '{print $3}' | xargs -r readlink -f |
  grep -oE '[0-9]+\.[0-9]+\.[0-9]+$')
road=xwayland
[ -z "$toolkit" ] || [ "$(printf '%s\n' 6.8.0 "$toolkit" | sort -V | head -1)" != 6.8.0 ] || road=wayland
echo "toolkit ${toolkit:-unknown}: the road through $road"
# The monitor: the X road's frame is placed on 1024 x 768; natively the compositor places it,
# and scales such as 150 % come only with larger monitors.
monitor=1024x768
if [ "$road" == wayland ]; then
  monitor=1920x1080
  # The fractional scales of GNOME 48 need mutter's framebuffer scaling, and X clients drawn
  # at the monitor's scale its Xwayland scaling, as Debian 13 sets them and later releases
  # always have them; they are read from the session's settings, kept in a file of its own.
  mkdir -p "$XDG_CONFIG_HOME/glib-2.0/settings"
  printf '[org/gnome/mutter]\nexperimental-features=%s\n' "['scale-monitor-framebuffer', 'xwayland-native-scaling']" \
    >"$XDG_CONFIG_HOME/glib-2.0/settings/keyfile"
  export GSETTINGS_BACKEND=keyfile
fi
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY

shell_pid=""
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null
  [ -z "${xsettings_pid:-}" ] || kill "$xsettings_pid" 2>/dev/null
  [ -z "$shell_pid" ] || end_process "$shell_pid" gnome-shell
  # shellcheck disable=SC2086
  kill $bus_pids 2>/dev/null
  release_runtime
  rm -rf "$work"
}
trap cleanup EXIT

# Each step is bounded on its own, well within the test's time limit, and says what it waited
# for when it gives up: a session that cannot go on ends with a line, not by the limit.
. "$here/waits.sh"
# The shell's overview, "true" or "false" (or the error of a shell that does not answer).
overview() {
  gdbus call --session --timeout 10 --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive 2>&1 | grep -o 'true\|false\|Error.*'
}

# The shell wants a system bus (for the services it asks after, all of which may be missing).
start_bus system
start_bus session

# The shell's Xwayland needs the folder of X sockets as a system makes it at boot, open to all;
# a minimal system without an X server yet lacks it, and the shell would make it wrongly.
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix
socket="wayland-ziz-$$"
XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
  gnome-shell --unsafe-mode --wayland --headless --virtual-monitor "$monitor" --wayland-display="$socket" \
  >"$work/shell.log" 2>&1 &
shell_pid=$!
display=$(wait_until "gnome-shell's Wayland socket and X display" 40 offers_displays)
check "gnome-shell offers Wayland and an X display" "yes" \
  "$([ -n "$display" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ] && echo yes || echo no)"
[ -n "$display" ] || { tail -20 "$work/shell.log"; summary; exit; }
XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
export DISPLAY=$display XAUTHORITY
# As a session does: the services the bus starts on demand (the desktop's settings portal,
# whose button layout the toolkit's own title bar follows) reach the shell's displays.
dbus-update-activation-environment DISPLAY XAUTHORITY WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland \
  XDG_CURRENT_DESKTOP=GNOME XDG_RUNTIME_DIR GSETTINGS_BACKEND ${XDG_CONFIG_HOME:+XDG_CONFIG_HOME} >/dev/null 2>&1
# GNOME's settings service publishes the desktop's settings to X clients (among them the
# title-bar buttons that GNOME 44 and later draw on X windows), as a session starts it.
xsettings_pid=""
if [ -x /usr/libexec/gsd-xsettings ]; then
  GDK_BACKEND=x11 /usr/libexec/gsd-xsettings >"$work/xsettings.log" 2>&1 &
  xsettings_pid=$!
fi
# A session begins in the overview, which the shell opens in its start-up animation; the user
# leaves it to use the program. The shell starts that animation only once its loop is idle (late
# on a busy machine), says the overview is active from the animation's first frame on, and may
# hide it at its end (where it cannot take the input): so the session is ready once the start-up
# has completed, and only then is the overview left, where it is still shown.
started() { bounded /usr/bin/python3 "$here/gnome_shell.py" started 2>&1; }
wait_until "the shell to complete its start-up" 90 started >/dev/null
if [ "$(overview)" != false ]; then
  gdbus call --session --timeout 10 --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' \
    >"$work/overview.log" 2>&1 || cat "$work/overview.log"
fi
left_overview() { local now; now=$(overview); echo "overview $now"; [ "$now" == false ]; }
wait_until "the overview to close" 20 left_overview >/dev/null

# The native road, through what the shell itself knows of the program's windows.
shell_py() { bounded /usr/bin/python3 "$here/gnome_shell.py" "$@"; }
field() { shell_py field "$1" "$2"; }  # field KEY JSON
# shell_window TITLE: the shell's JSON line of the window of that title.
shell_window() {
  local line
  line=$(shell_py windows "$1" | head -1)
  [ -n "$line" ] || { echo "no window titled $1"; return 1; }
  echo "$line"
}
# steady_window TITLE: the same a while later, placed, sized and left there.
steady_window() {
  local before after
  before=$(shell_window "$1") || { echo "$before"; return 1; }
  sleep 0.5
  after=$(shell_window "$1") || { echo "$after"; return 1; }
  [ "$(field frame "$before")" == "$(field frame "$after")" ] || { echo "moving: $(field frame "$after")"; return 1; }
  echo "$after"
}
# frame_is TITLE "W H": the window's frame that size in the shell's logical pixels, and steady.
frame_is() {
  local now
  now=$(steady_window "$1") || { echo "$now"; return 1; }
  read -r _ _ w h < <(field frame "$now")
  echo "frame $w x $h"
  [ "$w $h" == "$2" ]
}
no_window() { shell_window "$1" >/dev/null && { echo "still shown"; return 1; }; return 0; }
shell_focused() { local now; now=$(shell_window "$1") || return 1; [ "$(field focus "$now")" == true ] || { echo "not focused"; return 1; }; }
scales_are() { local now; now=$(shell_py monitors | grep -o 'scale=[0-9.]*' | cut -d= -f2); echo "scale $now"; [ "$now" == "$1" ]; }
# close_button JSON: "yes" where the right end of the window's title bar shows a button's cross
# (dark pixels on the light bar, in the shell's own screenshot), else what it shows.
close_button() {
  local x y w h dark
  read -r x y w h < <(field frame "$1")
  # Inside the bar: clear of its rounded corner and its edge, through which the desktop shows.
  shell_py screenshot "$work/title-end.png" $((x + w - 42)) $((y + 6)) 34 26 || { echo "no screenshot"; return; }
  dark=$(/usr/bin/convert "$work/title-end.png" -colorspace Gray -threshold 40% -negate \
    -format '%[fx:int(mean*w*h+0.5)]' info:)
  ((dark > 20)) && echo yes || echo "no (${dark:-?} dark pixels)"
}
native_road() {
  wait_until "the shell's virtual keyboard to be plugged in" 10 shell_py keyboard >/dev/null
  WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME "$program" >>"$work/program.log" 2>&1 &
  pid=$!
  local window box x y w h bx by bw bh applied
  window=$(wait_until "the main window to show and settle" 30 steady_window ZIZOVUZAZAR)
  [ -n "$window" ] || kill -0 "$pid" 2>/dev/null || echo "the program has ended (log: $(tail -3 "$work/program.log" | tr '\n' ' '))"
  check "the window is a native Wayland client" "wayland" "$(field client "$window" 2>/dev/null)"
  [ -n "$window" ] || return
  check "the window as the shell shows it, at scale 1" "frame 492 x 326" "$(frame_is ZIZOVUZAZAR "492 326")"
  check "title bar drawn by the toolkit" "false" "$(field server_decorated "$window")"
  # Its buttons follow the desktop's layout, which the toolkit reads from the settings portal:
  # GNOME's, a close button alone, at the right end. (The package's test installs the portal;
  # a build tree's system may have none, and then the bar has no buttons.)
  if [ -x /usr/libexec/xdg-desktop-portal ]; then
    check "title bar: a close button at its right end" "yes" "$(close_button "$window")"
  else
    echo "not checked: the title bar's buttons, without the desktop's settings portal"
  fi
  shot window

  shell_py activate ZIZOVUZAZAR >/dev/null
  wait_until "the main window to have the focus" 10 shell_focused ZIZOVUZAZAR >/dev/null
  # The focus starts in the input field; Tab takes it to CONTEGGIA, Space presses it.
  shell_py keys x Tab space >/dev/null
  box=$(wait_until "the error box to show and settle" 20 steady_window Zizovuzazar)
  shot box
  check "box: a modal dialog attached to the main window, no entry of its own, close alone" \
    "modal_dialog of the main window, attached, no entry of its own, buttons allowed: close" \
    "$([ -n "$box" ] && shell_py box "$box")"
  window=$(shell_window ZIZOVUZAZAR)
  read -r x y w h < <(field frame "$window")
  read -r bx by bw bh < <(field frame "$box")
  check "box over the main window" "yes" \
    "$( ((bx >= x && by >= y && bx + bw <= x + w && by + bh <= y + h)) && echo yes || echo "no ($bx,$by ${bw}x$bh)")"
  shell_py keys Return >/dev/null
  check "box closed by Return" "yes" \
    "$(wait_until "the error box to close" 10 no_window Zizovuzazar >/dev/null && echo yes || echo no)"

  # A fractional scale while it runs: the shell lays the screen out in logical pixels, in which
  # the window keeps its size.
  applied=$(shell_py scale 1.5)
  wait_until "the monitor to take the scale $applied" 10 scales_are "$applied" >/dev/null
  check "the monitor's scale became fractional" "yes" \
    "$(awk -v s="$applied" 'BEGIN { print (s > 1 && s < 2 && s != int(s)) ? "yes" : "no (" s ")" }')"
  check "the window in logical pixels at scale $applied" "frame 492 x 326" \
    "$(wait_until "the window to take the scale" 10 frame_is ZIZOVUZAZAR "492 326")"
  shot "scale-$applied"
  kill -TERM "$pid"
  finish "the program ends after SIGTERM"
  pid=""
}
# Through Xwayland where the user asks for it (QT_QPA_PLATFORM=xcb), with Xwayland's own
# scaling: the compositor enlarges an X window itself for a new scale, just before the program
# learns the scale from the desktop's resolution; the window still ends 492 x 326 in logical
# pixels.
asked_x_road() {
  local window
  shell_py scale 1 >/dev/null
  wait_until "the monitor to take the scale 1" 10 scales_are 1 >/dev/null
  QT_QPA_PLATFORM=xcb WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
    "$program" >>"$work/program.log" 2>&1 &
  pid=$!
  window=$(wait_until "the main window through Xwayland to show and settle" 30 steady_window ZIZOVUZAZAR)
  check "asked for, the window is a client of Xwayland" "x11" "$(field client "$window" 2>/dev/null)"
  check "through Xwayland at scale 1" "frame 492 x 326" "$(frame_is ZIZOVUZAZAR "492 326")"
  shell_py scale 2 >/dev/null
  wait_until "the monitor to take the scale 2" 10 scales_are 2 >/dev/null
  wait_until "GNOME's settings service to tell X clients 192 dpi" 10 published_dpi 192 >/dev/null
  check "through Xwayland, the scale changed to 2 while it runs: the window in logical pixels" \
    "frame 492 x 326" "$(wait_until "the window to take the scale" 10 frame_is ZIZOVUZAZAR "492 326")"
  shot xwayland-scale-2
  kill -TERM "$pid"
  finish "through Xwayland, the program ends after SIGTERM"
  pid=""
}

shot() {
  [ -n "${E2E_SCREENSHOTS:-}" ] || return 0
  bounded /usr/bin/python3 "$here/shell_screenshot.py" "$E2E_SCREENSHOTS/gnome-shell-$1.png" >/dev/null
}

[ "$road" == xwayland ] || { native_road; asked_x_road; summary; exit; }

# An X display the shell has not taken on as window manager leaves its clients waiting for
# ever (GNOME's shell does so where it cannot find its own control group).
x_managed() { bounded xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { echo "no window manager"; return 1; }; }
wait_until "the shell to manage its X display" 20 x_managed >/dev/null ||
  { grep -E "X11|Xwayland" "$work/shell.log" | tail -3; summary; exit; }

# As the desktop starts it: its session's Wayland and X displays and the desktop's name.
WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME "$program" >>"$work/program.log" 2>&1 &
pid=$!
window=$(wait_for_window ZIZOVUZAZAR)
[ -n "$window" ] || kill -0 "$pid" 2>/dev/null || echo "the program has ended (log: $(tail -3 "$work/program.log" | tr '\n' ' '))"
check "the window is a client of Xwayland" "yes" "$([ -n "$window" ] && echo yes || echo no)"
[ -n "$window" ] || { summary; exit; }
xdotool windowactivate --sync "$window" >/dev/null 2>&1
check "outer geometry" "89 200 492 326" "$(xwait outer "$window" 89 200 492 326)"
check "title bar drawn by GNOME" "yes" \
  "$(read -r _ _ top _ < <(xprop -id "$window" _NET_FRAME_EXTENTS | grep -o '= .*' | tr -d '=,'); ((top > 0)) && echo yes || echo no)"
shot window

count "x"
box=$(wait_for_window Zizovuzazar) || echo "gave up waiting for the error box to show"
# Managed once the shell has said what it allows the box, and placed where it stays.
xwait property "$box" _NET_WM_ALLOWED_ACTIONS
xwait outer "$box" >/dev/null
shot box
check "box is a dialog" "yes" "$(xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo yes || echo no)"
check "box is modal" "yes" "$(xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL && echo yes || echo no)"
check "box belongs to the main window" "$(printf '0x%x' "$window")" \
  "$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/^WM_TRANSIENT_FOR(WINDOW): window id # //p')"
check "box neither minimised, maximised nor resized" "" \
  "$(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS | grep -o '_NET_WM_ACTION_\(MINIMIZE\|RESIZE\|MAXIMIZE_[A-Z]*\)')"
read -r bx by bw bh < <(xwait outer "$box")
check "box over the main window" "yes" \
  "$( ((bx >= 89 && by >= 200 && bx + bw <= 581 && by + bh <= 526)) && echo yes || echo "no ($bx,$by ${bw}x$bh)")"
check "the program's windows with its box up: only those two and unmapped helpers" "" \
  "$(/usr/bin/python3 "$here/window_tree.py" "$window" "$box")"
check "box text" "$(box_text Zizovuzazar "'x' is not a valid integer value.")" "$(error_box Zizovuzazar)"
check "after the box, no window left" "" "$(/usr/bin/python3 "$here/window_tree.py" "$window")"
count "10"
check "count after the box" "9496" "$(result)"
xdotool mousemove --window "$window" 76 244 click 1
finish "Esci ends the program"

summary
