#!/usr/bin/env bash
# The real program as a native Wayland client of KWin (kwin_wayland on a virtual output, with
# Xwayland, as in a Plasma session): it stays native there, KWin draws its title bar around the
# client area of 492 x 326, and the error box is a modal dialog of the main window. KWin's
# virtual output has no input devices, so the program is driven through its accessibility
# interface; KWin is asked about its windows through its scripting interface, and for a
# screenshot through its own service (into $E2E_SCREENSHOTS, when set).
set -uo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/xserver.sh"
. "$here/../support/driver.sh"
. "$here/desktop-session.sh"

if ! command -v kwin_wayland >/dev/null; then
  echo "SKIP kwin_wayland is not installed"
  exit 77
fi
begin_desktop_session

# The installed binary carries a file capability (to raise its own limits), which a container
# may not grant: exec then fails. A copy has none and runs the same.
cp /usr/bin/kwin_wayland "$work/kwin_wayland"
socket=wayland-kwin-$$
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1 "$work/kwin_wayland" --virtual --width 1024 --height 768 \
  --socket "$socket" --xwayland --no-lockscreen --no-global-shortcuts >"$work/kwin.log" 2>&1 &
compositor_pid=$!
for _ in $(seq 150); do [ -S "$XDG_RUNTIME_DIR/$socket" ] && break; sleep 0.1; done
check "KWin offers Wayland" "yes" "$([ -S "$XDG_RUNTIME_DIR/$socket" ] && echo yes || echo no)"
for _ in $(seq 100); do
  DISPLAY=$(display_locked_by "$compositor_pid")
  [ -n "$DISPLAY" ] && break
  sleep 0.1
done
export WAYLAND_DISPLAY=$socket DISPLAY

# KWin's windows, as its scripting interface prints them into its log.
windows() {
  local marker="windows-$RANDOM$RANDOM"
  sed "s/MARKER/$marker/" "$here/kwin_window_list.js" >"$work/$marker.js"
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.loadScript \
    string:"$work/$marker.js" string:"$marker" >/dev/null
  dbus-send --session --print-reply --dest=org.kde.KWin /Scripting org.kde.kwin.Scripting.start >/dev/null
  for _ in $(seq 100); do grep -q "$marker|end" "$work/kwin.log" && break; sleep 0.1; done
  grep -q "$marker|end" "$work/kwin.log" || echo "gave up after 10 s waiting for KWin's script to list its windows" >&2
  grep -o "$marker|.*" "$work/kwin.log" | grep -v "^$marker|end" | cut -d'|' -f2-
}

drive_to_the_box KDE
# The box shown, it is among KWin's windows once KWin has mapped it.
end=$((SECONDS + 15))
until list=$(windows); grep -q '^Zizovuzazar|' <<<"$list" || ((SECONDS >= end)); do sleep 0.1; done
grep -q '^Zizovuzazar|' <<<"$list" || echo "gave up after 15 s waiting for KWin to list the error box; it listed: $(cut -d'|' -f1 <<<"$list" | tr '\n' ' ')"
[ -n "${E2E_SCREENSHOTS:-}" ] && /usr/bin/python3 "$here/kwin_screenshot.py" "$E2E_SCREENSHOTS/kwin-wayland-box.png"

native_client Plasma
drawn_in_software Plasma
main=$(grep '^ZIZOVUZAZAR|' <<<"$list" | head -1)
box=$(grep '^Zizovuzazar|' <<<"$list" | head -1)
IFS='|' read -r _ class frame client kind <<<"$main"
check "main window's app id" "io.zizovuzazar.zizovuzazar" "$class"
check "main window's client area" "492x326" "${client#* }"
check "title bar drawn by KWin around the client area" "yes" \
  "$(awk -v f="${frame#* }" -v c="${client#* }" 'BEGIN { split(f, a, "x"); split(c, b, "x"); print (a[2] > b[2] ? "yes" : "no") }')"
check "main window decorated" "yes" "$(grep -q 'decorated=true' <<<"$kind" && echo yes || echo no)"
IFS='|' read -r _ _ _ _ kind <<<"$box"
# Wayland has no window types: KWin knows the box as a window of the main window's, of fixed
# size. Only later toolkits (Debian 13's on) mark it modal there; the program keeps it modal
# either way.
check "box belongs to the main window" "transient=true" "$(grep -o 'transient=[a-z]*' <<<"$kind")"
check "box not maximised" "maximizable=false" "$(grep -o 'maximizable=[a-z]*' <<<"$kind")"

drive_to_the_end

if [ "$failures" -ne 0 ]; then
  echo "KWin's windows:"; echo "$list"; echo "Driver:"; echo "$driven"; tail -n 20 "$work/kwin.log"
fi
echo "$passes passed, $failures failed"
[ "$failures" -eq 0 ]
