#!/usr/bin/env bash
# The real program in a GNOME session on Wayland: gnome-shell as a headless compositor with a
# virtual 1024 x 768 monitor, on a session bus and a system bus of the test's own. Started as
# the desktop starts it, the program goes through Xwayland, where GNOME draws its title bar:
# the outer frame at its place and size, the error box a modal dialog of the main window over
# it, offered neither minimising nor maximising, and a count after it, through real key
# presses and clicks. As in a session, GNOME's settings service runs beside the shell, and the
# overview the session opens in is left.
# Screenshots (through the shell's own screenshot service) go to $E2E_SCREENSHOTS, when set.
set -uo pipefail
program=$1
here=$(dirname "$0")
. "$here/../support/xserver.sh"
. "$here/../support/driver.sh"

if ! command -v gnome-shell >/dev/null; then
  echo "SKIP gnome-shell is not installed"
  exit 77
fi
work=$(mktemp -d)
failures=0
passes=0
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY

shell_pid=""
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null
  [ -z "${xsettings_pid:-}" ] || kill "$xsettings_pid" 2>/dev/null
  [ -z "$shell_pid" ] || end_process "$shell_pid" gnome-shell
  # shellcheck disable=SC2086
  kill $bus_pids 2>/dev/null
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
  gnome-shell --wayland --headless --virtual-monitor 1024x768 --wayland-display="$socket" \
  >"$work/shell.log" 2>&1 &
shell_pid=$!
display=$(wait_until "gnome-shell's Wayland socket and X display" 40 offers_displays)
check "gnome-shell offers Wayland and an X display" "yes" \
  "$([ -n "$display" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ] && echo yes || echo no)"
[ -n "$display" ] || { tail -20 "$work/shell.log"; summary; exit; }
XAUTHORITY=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -1)
export DISPLAY=$display XAUTHORITY
# GNOME's settings service publishes the desktop's settings to X clients (among them the
# title-bar buttons that GNOME 44 and later draw on X windows), as a session starts it.
xsettings_pid=""
if [ -x /usr/libexec/gsd-xsettings ]; then
  GDK_BACKEND=x11 /usr/libexec/gsd-xsettings >"$work/xsettings.log" 2>&1 &
  xsettings_pid=$!
fi
# A session begins in the overview, once the shell's start-up animation has ended; the user
# leaves it to use the program.
in_overview() { local now; now=$(overview); echo "overview $now"; [ "$now" == true ]; }
wait_until "the shell to begin in its overview" 30 in_overview >/dev/null
gdbus call --session --timeout 10 --dest org.gnome.Shell --object-path /org/gnome/Shell \
  --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' \
  >"$work/overview.log" 2>&1 || cat "$work/overview.log"
left_overview() { local now; now=$(overview); echo "overview $now"; [ "$now" == false ]; }
wait_until "the overview to close" 20 left_overview >/dev/null

shot() {
  [ -n "${E2E_SCREENSHOTS:-}" ] || return 0
  bounded /usr/bin/python3 "$here/shell_screenshot.py" "$E2E_SCREENSHOTS/gnome-shell-$1.png" >/dev/null
}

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
