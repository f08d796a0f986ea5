#!/usr/bin/env bash
# The real program as a native Wayland client of sway (headless, software rendering, with
# Xwayland offered as in a sway session): it stays native there, sway tiles the main window
# (whose frame is sizeable) under its own title bar and floats the error box, which belongs to
# the main window, over it. sway's headless output has no input devices, so the program is
# driven through its accessibility interface; sway is asked about its windows through its IPC
# socket, and a screenshot is taken with grim (into $E2E_SCREENSHOTS, when set). A second
# output beside the first, at twice its scale, is where the window is moved to and back, and
# where the program is started again: it keeps its size in logical pixels on each, drawn at
# each output's own scale.
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xserver.sh"
. "$here/../support/driver.sh"
. "$here/desktop-session.sh"

if ! command -v sway >/dev/null; then
  echo "SKIP sway is not installed"
  exit 77
fi
begin_desktop_session
unset SWAYSOCK

# sway will not run as root. As root, the test runs it in a user namespace of its own, as an
# ordinary user who is root outside: the program, as root, is then the session's own user to
# sway and to its Xwayland, as in a user's session.
as_sway_user=()
if ((EUID == 0)); then
  as_sway_user=(unshare --user --map-user=1000 --map-group=1000 --)
  if ! "${as_sway_user[@]}" true 2>/dev/null; then
    echo "SKIP sway will not run as root, and this system gives no user namespace to run it in"
    exit 77
  fi
fi
printf '%s\n' 'output HEADLESS-1 mode 1024x768 position 0 0' 'output HEADLESS-2 mode 1024x768 position 1024 0 scale 2' \
  'xwayland enable' >"$work/sway.conf"
WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=2 WLR_LIBINPUT_NO_DEVICES=1 \
  WLR_RENDERER=pixman "${as_sway_user[@]}" sway --config "$work/sway.conf" >"$work/sway.log" 2>&1 &
compositor_pid=$!
socket=""
for _ in $(seq 100); do
  socket=$(ls "$XDG_RUNTIME_DIR"/wayland-[0-9]* 2>/dev/null | grep -v '\.lock$' | head -1)
  SWAYSOCK=$(ls "$XDG_RUNTIME_DIR"/sway-ipc.*.sock 2>/dev/null | head -1)
  [ -S "$socket" ] && [ -S "$SWAYSOCK" ] && break
  sleep 0.1
done
check "sway offers Wayland" "yes" "$([ -S "$socket" ] && [ -S "$SWAYSOCK" ] && echo yes || echo no)"
[ -S "$socket" ] || { tail -20 "$work/sway.log"; summary; exit; }
export SWAYSOCK WAYLAND_DISPLAY=${socket##*/}
# The X display sway offers to its clients (it starts Xwayland on the first X client).
for _ in $(seq 50); do
  DISPLAY=$(display_locked_by "$compositor_pid")
  [ -n "$DISPLAY" ] && break
  sleep 0.1
done
export DISPLAY
# The outputs, "NAME scale X,Y WxH" in logical pixels each; the second one is made where the
# headless backend made one alone.
outputs() {
  swaymsg -t get_outputs | /usr/bin/python3 -c '
import json, sys
for o in json.load(sys.stdin):
    r = o["rect"]
    print("%s %g %d,%d %dx%d" % (o["name"], o["scale"], r["x"], r["y"], r["width"], r["height"]))'
}
outputs | grep -q '^HEADLESS-2 ' || swaymsg create_output >/dev/null
side_by_side() { local now; now=$(outputs | tr '\n' ' '); echo "$now"; [ "$now" == "$1" ]; }
check "two outputs side by side, of scale 1 and 2" "yes" "$(wait_until "sway's two outputs side by side" 10 \
  side_by_side "HEADLESS-1 1 0,0 1024x768 HEADLESS-2 2 1024,0 512x384 " >/dev/null && echo yes || echo no)"

# sway's windows: "kind|name|app id|shell|border|x y w h of the whole|w h of the client|output".
windows() {
  swaymsg -t get_tree | /usr/bin/python3 -c '
import json, sys
def walk(node, kind, output):
    if node.get("type") == "output":
        output = node["name"]
    if node.get("app_id") or node.get("shell"):
        r, w = node["rect"], node["window_rect"]
        print("|".join([kind, node.get("name") or "", node.get("app_id") or "", node.get("shell") or "",
                        node.get("border") or "", "%d %d %d %d" % (r["x"], r["y"], r["width"], r["height"]),
                        "%d %d" % (w["width"], w["height"]), output]))
    for child in node.get("nodes", []):
        walk(child, "tiled", output)
    for child in node.get("floating_nodes", []):
        walk(child, "floating", output)
walk(json.load(sys.stdin), "tiled", "")'
}

drive_to_the_box sway
# The box shown, it is in sway's tree once sway has mapped it.
for _ in $(seq 100); do
  list=$(windows)
  grep -q '^floating|Zizovuzazar|' <<<"$list" && break
  sleep 0.1
done
grep -q '^floating|Zizovuzazar|' <<<"$list" || echo "gave up after 10 s waiting for sway to float the error box; its windows: $(cut -d'|' -f1,2 <<<"$list" | tr '\n' ' ')"
[ -n "${E2E_SCREENSHOTS:-}" ] && grim -o HEADLESS-1 "$E2E_SCREENSHOTS/sway-box.png"

native_client sway
drawn_in_software sway
IFS='|' read -r kind _ app_id shell border main_rect _ < <(grep '^[a-z]*|ZIZOVUZAZAR|' <<<"$list")
check "main window's app id" "io.zizovuzazar.zizovuzazar" "$app_id"
check "main window on the Wayland shell" "xdg_shell" "$shell"
check "main window tiled, under sway's title bar" "tiled normal" "$kind $border"
IFS='|' read -r kind _ _ _ _ box_rect box_client _ < <(grep '^[a-z]*|Zizovuzazar|' <<<"$list")
check "box floats" "floating" "$kind"
read -r mx my mw mh <<<"$main_rect"
read -r bx by bw bh <<<"$box_rect"
check "box over the main window" "yes" \
  "$( ((bx >= mx && by >= my && bx + bw <= mx + mw && by + bh <= my + mh)) && echo yes || echo "no ($box_rect in $main_rect)")"
# Its size is the one the box chose for its text, not one sway gave it.
check "box keeps its own size" "yes" "$(read -r w h <<<"$box_client"; ((w < 600 && h < 300)) && echo yes || echo "no ($box_client)")"

# The output's scale changes while the program runs, its box up: the main window is drawn
# whole at the size sway gives it, whether it keeps the old scale (sway scales its buffer) or
# takes the new one: its buffer's size is its scale times that size, never a part of it.
# buffers SURFACE LINE [TRACE]: "scale W H" of each buffer the surface was given after the
# trace's line LINE (its scale as last set before or after); the trace is the program's.
buffers() {
  # The trace names objects as interface@id (or interface#id in later releases).
  awk -v surface="wl_surface[@#]$1[.]" -v from="$2" '
    function id(text, interface) { match(text, interface "[@#][0-9]+"); return substr(text, RSTART + length(interface) + 1, RLENGTH - length(interface) - 1) }
    /create_buffer\(new id wl_buffer[@#][0-9]+, [0-9]+, [0-9]+, [0-9]+/ {
      match($0, /create_buffer\(new id wl_buffer[@#][0-9]+, [0-9]+, [0-9]+, [0-9]+/)
      split(substr($0, RSTART, RLENGTH), f, /[(, ]+/)
      size[id($0, "wl_buffer")] = f[6] " " f[7]
    }
    $0 ~ surface "set_buffer_scale\\(" { match($0, /set_buffer_scale\([0-9]+/); scale = substr($0, RSTART + 17, RLENGTH - 17) }
    NR > from && $0 ~ surface "attach\\(wl_buffer" { split($0, after, "attach"); print scale " " size[id(after[2], "wl_buffer")] }' "${3:-$work/program.log}"
}
# whole_after LINE: the main window's last buffer since LINE against sway's size of it.
whole_after() {
  local scale w h client cw ch
  read -r scale w h < <(buffers "$main_surface" "$1" | tail -1)
  IFS='|' read -r _ _ _ _ _ _ client _ < <(grep '^[a-z]*|ZIZOVUZAZAR|' <<<"$(windows)")
  read -r cw ch <<<"$client"
  echo "buffer at scale ${scale:-none}: ${w:-?} x ${h:-?} for sway's ${cw:-?} x ${ch:-?}"
  [ -n "$scale" ] && [ "$w" == $((scale * cw)) ] && [ "$h" == $((scale * ch)) ]
}
main_surface=$(grep -o -m1 'get_xdg_surface(new id xdg_surface[@#][0-9]*, wl_surface[@#][0-9]*' "$work/program.log" | grep -o '[0-9]*$')
for scale in 2 1; do
  # Its trace's lines so far: the program writes them through a descriptor of its own.
  mark=$(wc -l <"$work/program.log")
  swaymsg output HEADLESS-1 scale "$scale" >/dev/null
  drawn=$(wait_until "the main window to be drawn whole after the output's scale became $scale" 10 whole_after "$mark")
  echo "output scale $scale while it runs: $drawn"
  check "output scale $scale while it runs: the main window drawn whole" "yes" "$([ -n "$drawn" ] && echo yes || echo no)"
  [ -n "${E2E_SCREENSHOTS:-}" ] && grim -o HEADLESS-1 "$E2E_SCREENSHOTS/sway-scale-$scale.png"
done

# Two outputs of different scales: the main window, floated, keeps its size in logical pixels
# on each as it moves from one to the other, and is drawn at each one's own scale, in a buffer
# of that many device pixels for each logical one (sharp, not scaled up by sway).
# on_output OUTPUT SCALE SURFACE LINE [TRACE]: whether the main window shows on OUTPUT at
# 492 x 326 as sway has it, its last buffer since the trace's line LINE at SCALE and as large.
on_output() {
  local kind client output scale w h
  IFS='|' read -r kind _ _ _ _ _ client output < <(grep '^[a-z]*|ZIZOVUZAZAR|' <<<"$(windows)")
  read -r scale w h < <(buffers "$3" "$4" "${5:-}" | tail -1)
  echo "$kind on ${output:-no output}, ${client:-?} in sway, last buffer at scale ${scale:-none}: ${w:-?} x ${h:-?}"
  [ "$kind $output $client" == "floating $1 492 326" ] && [ "$scale $w $h" == "$2 $(($2 * 492)) $(($2 * 326))" ]
}
mark=$(wc -l <"$work/program.log")
swaymsg '[app_id="^io[.]zizovuzazar[.]zizovuzazar$"] floating enable' >/dev/null
shown=$(wait_until "sway to float the main window at 492 x 326 on HEADLESS-1, drawn at scale 1" 10 \
  on_output HEADLESS-1 1 "$main_surface" "$mark")
[ -z "$shown" ] || echo "floated on HEADLESS-1 (scale 1): $shown"
check "floated on HEADLESS-1 (scale 1): 492 x 326, drawn at scale 1" "yes" "$([ -n "$shown" ] && echo yes || echo no)"
for move in "HEADLESS-2 2" "HEADLESS-1 1"; do
  read -r output scale <<<"$move"
  mark=$(wc -l <"$work/program.log")
  swaymsg "[app_id=\"^io[.]zizovuzazar[.]zizovuzazar$\"] move container to output $output" >/dev/null
  shown=$(wait_until "the main window moved to $output at 492 x 326, drawn at scale $scale" 10 \
    on_output "$output" "$scale" "$main_surface" "$mark")
  [ -z "$shown" ] || echo "moved to $output (scale $scale): $shown"
  check "moved to $output (scale $scale): 492 x 326, drawn at scale $scale" "yes" "$([ -n "$shown" ] && echo yes || echo no)"
  [ -n "${E2E_SCREENSHOTS:-}" ] && grim -o "$output" "$E2E_SCREENSHOTS/sway-moved-to-$output.png"
done

drive_to_the_end

# Started again on the output of scale 2 (the one in focus), floated by a rule for windows to come.
swaymsg focus output HEADLESS-2 >/dev/null
swaymsg 'for_window [app_id="^io[.]zizovuzazar[.]zizovuzazar$"] floating enable' >/dev/null
XDG_CURRENT_DESKTOP=sway WAYLAND_DEBUG=1 "$program" >"$work/second.log" 2>&1 &
pid=$!
surface() { grep -o -m1 'get_xdg_surface(new id xdg_surface[@#][0-9]*, wl_surface[@#][0-9]*' "$work/second.log" | grep -o '[0-9]*$'; }
second_surface=$(wait_until "the program started again to make its window's surface" 10 surface)
shown=$(wait_until "the main window started on HEADLESS-2 at 492 x 326, drawn at scale 2" 10 \
  on_output HEADLESS-2 2 "$second_surface" 0 "$work/second.log")
[ -z "$shown" ] || echo "started on HEADLESS-2 (scale 2): $shown"
check "started on HEADLESS-2 (scale 2): 492 x 326, drawn at scale 2" "yes" "$([ -n "$shown" ] && echo yes || echo no)"
[ -n "${E2E_SCREENSHOTS:-}" ] && grim -o HEADLESS-2 "$E2E_SCREENSHOTS/sway-started-on-HEADLESS-2.png"
kill -TERM "$pid"
wait_until "the program started again to end on SIGTERM" 10 gone "$pid" >/dev/null || kill -KILL "$pid"
wait "$pid"
check "exit code of the program started again, after SIGTERM" "0" "$?"

if [ "$failures" -ne 0 ]; then
  echo "sway's windows:"; echo "$list"; echo "Driver:"; echo "$driven"; tail -n 20 "$work/sway.log"
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
