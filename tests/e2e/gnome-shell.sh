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
  [ -z "$shell_pid" ] || { kill "$shell_pid" 2>/dev/null; wait "$shell_pid" 2>/dev/null; }
  # shellcheck disable=SC2086
  kill $bus_pids 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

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
# Its X display is the one whose lock file names the shell, which starts Xwayland for it.
display=""
for _ in $(seq 300); do
  display=$(display_locked_by "$shell_pid")
  [ -n "$display" ] && [ -S "$XDG_RUNTIME_DIR/$socket" ] && break
  sleep 0.1
done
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
sleep 3  # the shell's start-up animation
# A session begins in the overview; the user leaves it to use the program.
gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
  --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' \
  >"$work/overview.log" 2>&1 || cat "$work/overview.log"

shot() {
  [ -n "${E2E_SCREENSHOTS:-}" ] || return 0
  /usr/bin/python3 "$here/shell_screenshot.py" "$E2E_SCREENSHOTS/gnome-shell-$1.png" >/dev/null
}

# As the desktop starts it: its session's Wayland and X displays and the desktop's name.
WAYLAND_DISPLAY=$socket XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME start "$program"
check "the window is a client of Xwayland" "yes" "$([ -n "$window" ] && echo yes || echo no)"
[ -n "$window" ] || { summary; exit; }
for _ in $(seq 50); do [ "$(outer_of "$window")" == "89 200 492 326" ] && break; sleep 0.1; done
check "outer geometry" "89 200 492 326" "$(outer_of "$window")"
check "title bar drawn by GNOME" "yes" \
  "$(read -r _ _ top _ < <(xprop -id "$window" _NET_FRAME_EXTENTS | grep -o '= .*' | tr -d '=,'); ((top > 0)) && echo yes || echo no)"
shot window

count "x"
box=$(wait_for_window Zizovuzazar)
sleep 0.5
shot box
check "box is a dialog" "yes" "$(xprop -id "$box" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG && echo yes || echo no)"
check "box is modal" "yes" "$(xprop -id "$box" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL && echo yes || echo no)"
check "box belongs to the main window" "$(printf '0x%x' "$window")" \
  "$(xprop -id "$box" WM_TRANSIENT_FOR | sed -n 's/^WM_TRANSIENT_FOR(WINDOW): window id # //p')"
check "box neither minimised, maximised nor resized" "" \
  "$(xprop -id "$box" _NET_WM_ALLOWED_ACTIONS | grep -o '_NET_WM_ACTION_\(MINIMIZE\|RESIZE\|MAXIMIZE_[A-Z]*\)')"
read -r bx by bw bh < <(outer_of "$box")
check "box over the main window" "yes" \
  "$( ((bx >= 89 && by >= 200 && bx + bw <= 581 && by + bh <= 526)) && echo yes || echo "no ($bx,$by ${bw}x$bh)")"
check "box text" "$(box_text Zizovuzazar "'x' is not a valid integer value.")" "$(error_box Zizovuzazar)"
count "10"
check "count after the box" "9496" "$(result)"
xdotool mousemove --window "$window" 76 244 click 1
finish "Esci ends the program"

summary
