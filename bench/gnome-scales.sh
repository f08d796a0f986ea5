#!/usr/bin/env bash
# The program's two roads in a GNOME session on Wayland, at each monitor scale: as an X client
# of Xwayland (QT_QPA_PLATFORM=xcb; the road it takes there before Qt 6.8) and as a native
# Wayland client (QT_QPA_PLATFORM=wayland; the road from Qt 6.8 on), each under gnome-shell as a headless compositor with a virtual
# 1920 x 1080 monitor (mutter offers no scale above 1.25 on 1024 x 768, whose logical screen
# would be too small), on buses of its own, as tests/e2e/gnome-shell.sh runs it.
#
# GNOME's default layout scales by whole numbers (1, 2); the fractional scales 1.25 and 1.5
# need mutter's experimental framebuffer scaling, which lays the screen out in logical pixels.
# Each layout gets a shell of its own; each scale is set for the session alone through mutter's
# display configuration interface. One row per layout, scale and road:
#   on screen    the outer frame in the screen's pixels, against 492 x 326 times the scale
#   drawn at     what the program draws in: its X window's size in X pixels, or the scale
#                of its Wayland surface (from its Wayland trace): the fractional one the
#                compositor asks for where the toolkit follows it, else the whole one it set
#   label        the label "Quindelmar" (black on aqua) cut from a screenshot of the shell's
#                own: its size, and its blended pixels, neither black nor aqua (each channel
#                within 24 of either), as a share of its pixels (bench/window_pixels.py)
#   title bar    who draws it (the shell on X windows, the toolkit on Wayland ones) and what
#                the shell allows the window
#   error box    after "abc" and CONTEGGIA, typed on a keyboard of the shell's own: its type
#                to the shell, whether it is attached to the main window, kept out of the
#                window list, and what it may do
# In the default layout also the monitor at 1 with the desktop's text scaling factor at 1.25
# and 1.5 (GNOME's large text, or any text scaling factor), which X clients are told
# as Xft/DPI. From GNOME 47 on, a third layout: the fractional one with Xwayland's own
# scaling (xwayland-native-scaling); from GNOME 49 on, that layout alone, which mutter then
# always has. Then a scale changed while the program runs (1, 2, 1) on
# each road, and two monitors of different scales with the window moved from one to the other.
#
# Usage: [STARTUP=N] bench/gnome-scales.sh BUILD_DIR [OUT_DIR]. The crops go to OUT_DIR (a new
# folder under /tmp unless given), named LAYOUT-SCALE-ROAD-{window,title,label,box}.png. With
# STARTUP, the start-up of each road instead (see below).
set -uo pipefail
usage="usage: bench/gnome-scales.sh BUILD_DIR [OUT_DIR]"
program=$(cd "${1:?$usage}" && pwd)/app/Zizovuzazar
[ -x "$program" ] || { echo "no program at $program"; exit 1; }
here=$(cd "$(dirname "$0")" && pwd)
tests=$here/../tests
out=${2:-$(mktemp -d /tmp/gnome-scales.XXXXXX)}
mkdir -p "$out"
out=$(cd "$out" && pwd)
. "$tests/support/wait.sh"
. "$tests/support/xsettings.sh"
. "$tests/e2e/waits.sh"
command -v gnome-shell >/dev/null || { echo "gnome-shell is not installed"; exit 1; }
# GNOME 48's shell looks up its own systemd unit (through /sys/fs/cgroup) before it lets X
# clients in, and runs none where it cannot: a chroot needs /sys mounted.
[ -d /sys/fs/cgroup ] || echo "no /sys/fs/cgroup: a shell from GNOME 48 on will run no X clients"
py=/usr/bin/python3
# The session and the shell's view, as the GNOME test has them (tests/support/drive/gnome.py).
shell_py() { PYTHONPATH="$tests/support" $py -m drive.gnome "$@"; }

work=$(mktemp -d)
session_pid="" pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null
  stop_session
  rm -rf "$work"
}
trap cleanup EXIT
[ -d /tmp/.X11-unix ] || mkdir -m 1777 /tmp/.X11-unix

# start_session NAME FEATURES MONITOR...: a GNOME session of its own (gnome-shell on buses of
# its own, GNOME's settings service beside it, the overview it begins in left), with mutter's
# experimental FEATURES (a GVariant string array) and a virtual monitor of each size; its
# settings in a key file of the session's own, which the shell reads as GNOME's settings
# service does. Leaves its displays and buses in the environment, $socket its Wayland socket.
start_session() {
  local name=$1 features=$2
  shift 2
  session=$work/$name
  mkdir -p "$session/runtime" "$session/config/glib-2.0/settings"
  chmod 700 "$session/runtime"
  session_features=$features
  write_settings 1
  export XDG_RUNTIME_DIR=$session/runtime XDG_CONFIG_HOME=$session/config GSETTINGS_BACKEND=keyfile NO_AT_BRIDGE=1
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XAUTHORITY DBUS_SESSION_BUS_ADDRESS DBUS_SYSTEM_BUS_ADDRESS
  # Not through shell_py: $! must be the session's own PID.
  PYTHONPATH="$tests/support" $py -m drive.gnome session "$session" "$features" "$@" >"$session/session.log" 2>&1 &
  session_pid=$!
  wait_until "the GNOME session $name to be ready" 180 session_ready || { tail -5 "$session/session.log"; return 1; }
  set -a
  . "$session/environment"
  set +a
  socket=$WAYLAND_DISPLAY
  unset WAYLAND_DISPLAY
}
session_ready() {
  [ ! -s "$session/environment" ] || return 0
  gone "$session_pid" >/dev/null && { echo "it ended: $(tail -1 "$session/session.log")"; return 1; }
  echo "starting"
  return 1
}
# write_settings TEXT_SCALE: the session's settings: mutter's features and the desktop's text
# scaling factor (the font size that GNOME's settings service turns into Xft/DPI). The
# shell and the settings service see a change of the file at once.
write_settings() {
  printf '[org/gnome/mutter]\nexperimental-features=%s\n\n[org/gnome/desktop/interface]\ntext-scaling-factor=%s\n' \
    "$session_features" "$1" >"$session/config/glib-2.0/settings/keyfile.new"
  mv "$session/config/glib-2.0/settings/keyfile.new" "$session/config/glib-2.0/settings/keyfile"
}
# text_scale FACTOR: sets the text scaling factor and waits until X clients are told 96 dpi
# times it.
text_scale() {
  write_settings "$1"
  wait_until "Xft.dpi to follow the text scaling factor $1" 10 xft_dpi_is "$(awk -v f="$1" 'BEGIN { print int(96 * f + 0.5) }')" >/dev/null
}
xft_dpi_is() {
  local now
  now=$(bounded xprop -root RESOURCE_MANAGER 2>/dev/null | grep -o 'Xft\.dpi:\\t[0-9]*' | grep -o '[0-9]*$')
  echo "Xft.dpi ${now:-unset}"
  [ "$now" == "$1" ]
}
stop_session() {
  [ -n "$session_pid" ] || return 0
  # It ends all it started, each by SIGTERM and, after 5 seconds, SIGKILL.
  kill "$session_pid" 2>/dev/null
  wait_until -n "the GNOME session (PID $session_pid) to end" 30 gone "$session_pid" >/dev/null ||
    { echo "the GNOME session killed"; kill -KILL "$session_pid"; }
  wait "$session_pid" 2>/dev/null
  session_pid=""
}

# set_scales S...: each monitor's scale, the supported one nearest to S; waits until the shell
# has it. Prints the scales set.
set_scales() { shell_py scale "$@"; }
layout_mode() { shell_py monitors | sed -n 's/^layout=//p'; }
layout_is() { local now; now=$(layout_mode); echo "layout $now"; [ "$now" == "$1" ]; }

# steady_window SECONDS TITLE CLIENT: the shell's JSON line of the window of that title and
# client type, once it is placed, sized and left there.
steady_window() { shell_py steady "$@"; }
field() { shell_py field "$1" "$2"; }  # field KEY JSON

# launch_road ROAD: starts the program as an X client of Xwayland (road xwayland), or as a
# native Wayland client (road wayland, with its Wayland trace); leaves $pid and $window (the
# shell's JSON line of it, once steady).
launch_road() {
  local client=x11 environment=(QT_QPA_PLATFORM=xcb)
  [ "$1" == xwayland ] || { client=wayland; environment=(QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client); }
  : >"$session/program.log"
  env "${environment[@]}" WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
    "$program" >"$session/program.log" 2>&1 &
  pid=$!
  road_client=$client
  window=$(steady_window 30 ZIZOVUZAZAR "$client")
}
stop_program() {
  [ -z "$pid" ] || end_process "$pid" "the program"
  pid=""
}

# physical "X Y W H" SCALE: the rectangle in the screen's pixels: the shell counts in logical
# pixels when it lays the screen out so, from the monitors' origin at 0,0.
physical() {
  local scale=$2
  [ "$mode" != physical ] || scale=1
  awk -v s="$scale" '{ for (i = 1; i <= 4; i++) printf "%d%s", int($i * s + 0.5), (i < 4 ? " " : "\n") }' <<<"$1"
}
# times SCALE: 492 x 326 times SCALE.
times() { awk -v s="$1" 'BEGIN { printf "%gx%g\n", 492 * s, 326 * s }'; }

# drawn_at: what the program draws in, on its road.
drawn_at() {
  if [ "$road_client" == x11 ]; then
    bounded xwininfo -id "$(field xid "$window")" 2>/dev/null | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print "X window " w "x" h}'
  else
    # The last scale the compositor asked for in fractions (a toolkit that follows them draws
    # at that scale), else the last whole one the program gave its surfaces (1 unless set).
    local fraction whole
    fraction=$(grep -oE 'wp_fractional_scale_v1[@#][0-9]+\.preferred_scale\([0-9]+\)' "$session/program.log" | tail -1 |
      grep -oE '[0-9]+\)$' | tr -d ')')
    whole=$(grep -oE 'wl_surface[@#][0-9]+\.set_buffer_scale\([0-9]+\)' "$session/program.log" | tail -1 |
      grep -oE '[0-9]+\)$' | tr -d ')')
    if [ -n "$fraction" ]; then
      echo "fractional scale $(awk -v f="$fraction" 'BEGIN { printf "%g", f / 120 }')"
    else
      echo "buffer scale ${whole:-1}"
    fi
  fi
}

# shot_window NAME SCALE: a screenshot with the main window's pixels measured; prints
# window_pixels.py's line. Retried until the label shows (the window may still be drawing).
shot_window() {
  wait_until "the label to show in a screenshot ($1)" 10 measure_window "$1" "$2"
}
measure_window() {
  local x y w h
  shell_py screenshot "$work/shot.png" || return 1
  read -r x y w h < <(physical "$(field frame "$window")" "$2")
  $py "$here/window_pixels.py" "$work/shot.png" "$x" "$y" "$w" "$h" "$out/$1"
}

# The error box of "abc": typed and pressed on the shell's keyboard (the focus starts in the
# input field; Tab takes it to CONTEGGIA, Space presses it). Prints the box's line, with a
# screenshot of both windows in $out/NAME-box.png.
error_box() {  # error_box NAME SCALE
  local box x y w h bx by bw bh
  shell_py activate ZIZOVUZAZAR
  shell_py focused ZIZOVUZAZAR "$road_client" || return 1
  shell_py keys a b c Tab space
  box=$(steady_window 20 Zizovuzazar "$road_client") || return 1
  shell_py screenshot "$work/shot.png"
  read -r x y w h < <(physical "$(field frame "$window")" "$2")
  read -r bx by bw bh < <(physical "$(field frame "$box")" "$2")
  local x0=$((x < bx ? x : bx)) y0=$((y < by ? y : by))
  local x1=$((x + w > bx + bw ? x + w : bx + bw)) y1=$((y + h > by + bh ? y + h : by + bh))
  /usr/bin/convert "$work/shot.png" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$out/$1-box.png"
  local over=no
  ((bx >= x && by >= y && bx + bw <= x + w && by + bh <= y + h)) && over=yes
  local x11=""
  if [ "$road_client" == x11 ]; then
    local state
    state=$(bounded xprop -id "$(field xid "$box")" _NET_WM_STATE 2>/dev/null)
    x11=", X: $(grep -q _NET_WM_STATE_MODAL <<<"$state" && echo modal || echo "not modal")"
    x11+="$(grep -q _NET_WM_STATE_SKIP_TASKBAR <<<"$state" && echo ", skips task bar")"
  fi
  echo "$(shell_py box "$box"), over the main window: $over$x11"
}
# title_bar: who draws it, and what the shell allows the window.
title_bar() {
  local allowed
  allowed=$(shell_py allowed "$window")
  if [ "$(field server_decorated "$window")" == true ]; then
    echo "GNOME's (buttons of layout '$button_layout' among $allowed)"
  else
    echo "the toolkit's (the shell allows $allowed)"
  fi
}

# row SCALE ROAD [TEXT_SCALE]: one row of the table (with the desktop's text scaling factor,
# where it is not 1, which the expected size counts too).
row() {
  local scale=$1 road=$2 text=${3:-1} name="$mode-$1-$2" pixels size box shown=$1
  [ "$text" == 1 ] || { name="$mode-$1-text-$text-$2"; shown="$1, text $text"; }
  launch_road "$road"
  if [ -z "$window" ]; then
    echo "| $mode | $shown | $road | no window: $(tail -2 "$session/program.log" | tr '\n' ' ') |"
    stop_program
    return
  fi
  read -r _ _ w h < <(physical "$(field frame "$window")" "$scale")
  size="${w}x$h"
  pixels=$(shot_window "$name" "$scale")
  box=$(error_box "$name" "$scale" || echo "no box")
  printf '| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n' "$mode" "$shown" "$road" "$size" \
    "$(times "$(awk -v s="$scale" -v t="$text" 'BEGIN { print s * t }')")" "$(drawn_at)" \
    "$(sed 's/ aqua_boxes.*//; s/label=//; s/ blended=/, blended /; s/ text=.*//' <<<"$pixels")" \
    "$(title_bar)" "$box"
  stop_program
}

# whole NAME SCALE: the window's state now, as a step of a change: its frame on screen against
# the scale's, and whether it is drawn whole (five aqua boxes, no wallpaper through it).
whole() {
  local name=$1 scale=$2 pixels w h
  # Where X clients draw at the scale themselves, they learn it from Xft/DPI, which comes
  # after the monitor's change: the window settles only once it has come.
  if [ "$road_client" == x11 ] && [ "$mode" != logical ]; then
    wait_until -n "Xft/DPI to follow the scale $scale" 10 published_dpi "$(awk -v s="$scale" 'BEGIN { print int(96 * s + 0.5) }')" >/dev/null
  fi
  window=$(steady_window 20 ZIZOVUZAZAR "$road_client") ||
    { echo "scale $scale: no steady window"; return; }
  read -r _ _ w h < <(physical "$(field frame "$window")" "$scale")
  pixels=$(shot_window "$name" "$scale")
  echo "scale $scale: ${w}x$h on screen (expected $(times "$scale")), $(drawn_at), $pixels"
}

# change ROAD: the scale changed while the program runs, 1 then 2 then 1.
change() {
  local road=$1
  set_scales 1 >/dev/null
  launch_road "$road"
  [ -n "$window" ] || { echo "  $road: no window"; stop_program; return; }
  echo "  $road, $(whole "$mode-change-$road-1a" 1)"
  set_scales 2 >/dev/null
  echo "  $road, $(whole "$mode-change-$road-2" 2)"
  set_scales 1 >/dev/null
  echo "  $road, $(whole "$mode-change-$road-1b" 1)"
  stop_program
}

# moved ROAD "S1 S2": the window of ROAD on the first monitor, then moved to the second.
moved() {
  local road=$1 name="two-${2/ /-}-$1"
  launch_road "$road"
  [ -n "$window" ] || { echo "  $road: no window"; stop_program; return; }
  echo "  scales $2, $road: $(on_monitor "$name-first")"
  shell_py to-monitor ZIZOVUZAZAR 1
  window=$(wait_until "the window to settle on the second monitor" 20 steady_on_monitor 1) ||
    { echo "  $road: not moved"; stop_program; return; }
  echo "  scales $2, $road: $(on_monitor "$name-second")"
  stop_program
}
steady_on_monitor() {
  local now
  now=$(steady_window 2 ZIZOVUZAZAR "$road_client" 2>&1) || { echo "$now"; return 1; }
  [ "$(field monitor "$now")" == "$1" ] || { echo "on monitor $(field monitor "$now")"; return 1; }
  echo "$now"
}
# on_monitor NAME: the window on the monitor it is on, from a screenshot of that monitor alone
# (taken at its own scale).
on_monitor() {
  local scale mx my mw mh x y w h pixels
  scale=$(field scale "$window")
  read -r mx my mw mh < <(field monitor_rect "$window")
  read -r x y w h < <(field frame "$window")
  shell_py screenshot "$work/shot.png" "$mx" "$my" "$mw" "$mh" || { echo "no screenshot"; return; }
  read -r x y w h < <(awk -v s="$scale" -v mx="$mx" -v my="$my" -v x="$x" -v y="$y" -v w="$w" -v h="$h" \
    'BEGIN { printf "%d %d %d %d\n", (x - mx) * s + 0.5, (y - my) * s + 0.5, w * s + 0.5, h * s + 0.5 }')
  pixels=$($py "$here/window_pixels.py" "$work/shot.png" "$x" "$y" "$w" "$h" "$out/$1")
  echo "monitor $(field monitor "$window") at scale $scale: ${w}x$h on screen (expected $(times "$scale")), $(drawn_at), $pixels, screenshot $(/usr/bin/convert "$work/shot.png" -format %wx%h info:)"
}

# STARTUP=N: instead of the table, N starts of each road in turn (the order alternating), in
# GNOME's default layout at scale 1, of the minimal Qt window, of the form built from its
# description alone (bench/minimal_window, bench/form_window, where built) and of the program:
# the processor time of all their threads and their resident memory once the window is shown
# and has settled; medians, and native over Xwayland for each.
start_once() {  # start_once ROAD PROGRAM TITLE: prints "MICROSECONDS KIB"
  local environment=(QT_QPA_PLATFORM=xcb) ns=0 run task
  road_client=x11
  [ "$1" == xwayland ] || { environment=(QT_QPA_PLATFORM=wayland); road_client=wayland; }
  env "${environment[@]}" WAYLAND_DISPLAY="$socket" XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME \
    "$2" >/dev/null 2>&1 &
  pid=$!
  window=$(steady_window 30 "$3" "$road_client") ||
    { stop_program; return 1; }
  for task in /proc/"$pid"/task/*/schedstat; do read -r run _ <"$task" && ns=$((ns + run)); done
  echo "$((ns / 1000)) $(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status")"
  stop_program
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
if [ -n "${STARTUP:-}" ]; then
  mode=physical
  bench_dir=$(dirname "$(dirname "$program")")/bench
  windows=()
  [ ! -x "$bench_dir/minimal_window" ] || windows+=("minimal:$bench_dir/minimal_window:MINIMAL")
  [ ! -x "$bench_dir/form_window" ] || windows+=("form:$bench_dir/form_window:FORM")
  windows+=("program:$program:ZIZOVUZAZAR")
  start_session startup "@as []" 1920x1080 || exit 1
  for ((i = 0; i < STARTUP; i++)); do
    roads="xwayland wayland"
    ((i % 2 == 0)) || roads="wayland xwayland"
    for entry in "${windows[@]}"; do
      IFS=: read -r name path title <<<"$entry"
      for road in $roads; do start_once "$road" "$path" "$title" >>"$work/startup-$name-$road"; done
    done
  done
  stop_session
  for entry in "${windows[@]}"; do
    name=${entry%%:*}
    for road in xwayland wayland; do
      printf '%-8s %-8s %2d starts: processor time %6.1f ms, resident %6.1f MiB (medians)\n' "$name" "$road" \
        "$(wc -l <"$work/startup-$name-$road")" \
        "$(cut -d' ' -f1 "$work/startup-$name-$road" | median | awk '{ print $1 / 1000 }')" \
        "$(cut -d' ' -f2 "$work/startup-$name-$road" | median | awk '{ print $1 / 1024 }')"
    done
    awk -v n="$name" -v a="$(cut -d' ' -f1 "$work/startup-$name-xwayland" | median)" \
      -v b="$(cut -d' ' -f1 "$work/startup-$name-wayland" | median)" \
      -v c="$(cut -d' ' -f2 "$work/startup-$name-xwayland" | median)" -v d="$(cut -d' ' -f2 "$work/startup-$name-wayland" | median)" \
      'BEGIN { printf "%-8s native / Xwayland: processor time %.2f, resident memory %.2f\n", n, b / a, d / c }'
  done
  exit 0
fi

echo "Crops in $out"
echo
echo "| layout | scale | road | on screen | expected | drawn at | label, blended | title bar | error box |"
echo "|---|---|---|---|---|---|---|---|---|"
# From GNOME 47 on, mutter can also have X clients draw at the monitor's scale themselves; from
# GNOME 49 on it always lays the screen out in logical pixels so, with no layout to choose.
shell_version=$(gnome-shell --version | grep -o '[0-9]*' | head -1)
layouts="physical logical"
((shell_version >= 47)) && layouts+=" native"
((shell_version >= 49)) && layouts="native"
for mode in ${LAYOUTS:-$layouts}; do
  case $mode in
    physical) features="@as []" scales="1 2" ;;
    logical) features="['scale-monitor-framebuffer']" scales="1 1.25 1.5 2" ;;
    native) features="['scale-monitor-framebuffer', 'xwayland-native-scaling']" scales="1 1.25 1.5 2" ;;
  esac
  start_session "$mode" "$features" 1920x1080 || { echo "| $mode | no session |"; stop_session; continue; }
  wait_until "the shell to lay the screen out in ${mode/native/logical} pixels" 10 layout_is "${mode/native/logical}" >/dev/null
  button_layout=$(shell_py layout)
  for scale in $scales; do
    applied=$(set_scales "$scale") || { echo "| $mode | $scale | could not be set |"; continue; }
    for road in xwayland wayland; do row "$applied" "$road"; done
  done
  if [ "$mode" == physical ]; then
    # Where the monitor stays at 1, larger text through the desktop's text scaling factor.
    set_scales 1 >/dev/null
    for text in 1.25 1.5; do
      text_scale "$text" || continue
      for road in xwayland wayland; do row 1 "$road" "$text"; done
    done
    text_scale 1
  fi
  echo "$mode layout, scale 1 -> 2 -> 1 while the program runs:" >"$work/change-$mode"
  for road in xwayland wayland; do change "$road" >>"$work/change-$mode"; done
  stop_session
done
echo
for mode in ${LAYOUTS:-$layouts}; do cat "$work/change-$mode" 2>/dev/null; done

# Two monitors side by side at different scales (the fractional layout, where each monitor
# has its own): the window opens on the first, then moves to the second.
echo
echo "Two monitors, 1920x1080 each, the window moved from the first to the second:"
mode=logical
if start_session two "['scale-monitor-framebuffer']" 1920x1080 1920x1080; then
  for pair in "1 2" "2 1"; do
    # shellcheck disable=SC2086
    set_scales $pair >/dev/null || { echo "  scales $pair could not be set"; continue; }
    for road in xwayland wayland; do moved "$road" "$pair"; done
  done
fi
stop_session
