# Sourced by the tests of the program as a native client of a desktop's Wayland compositor
# (after driver.sh): a scratch folder, a runtime folder and a session bus of their own, and the
# program driven through its accessibility interface (the compositors run without input
# devices), held while its error box shows so that the compositor can be asked about it.

# A scratch folder in $work with a home and runtime folder of its own (own_home), the tally at
# zero, and a private session bus;
# they go, with the compositor whose PID is in $compositor_pid, when the script exits.
begin_desktop_session() {
  begin_tally
  compositor_pid=""
  # shellcheck disable=SC2154
  trap '[ -n "$compositor_pid" ] && kill "$compositor_pid" 2>/dev/null; kill $bus_pids 2>/dev/null; rm -rf "$work"' EXIT
  unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM
  start_bus session
}

# drive_to_the_box DESKTOP: the program started as DESKTOP's session starts it, with its
# Wayland trace in $work/program.log, and counted on "abc"; returns once the error box shows.
drive_to_the_box() {
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  launcher_pid=$!
  XDG_CURRENT_DESKTOP=$1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 WAYLAND_DEBUG=1 "$program" >"$work/program.log" 2>&1 &
  pid=$!
  DRIVE_BOX_PAUSE="$work/box-shown" /usr/bin/python3 "$(dirname "${BASH_SOURCE[0]}")/drive.py" Zizovuzazar \
    >"$work/driven" 2>&1 &
  driver_pid=$!
  for _ in $(seq 300); do [ -e "$work/box-shown" ] && break; kill -0 "$driver_pid" 2>/dev/null || break; sleep 0.1; done
  [ -e "$work/box-shown" ] || echo "gave up waiting for the error box to show; the driver said: $(tr '\n' ' ' <"$work/driven")"
  check "error box shown" "yes" "$([ -e "$work/box-shown" ] && echo yes || echo no)"
}

# native_client DESKTOP: checks that the program stayed a native Wayland client though the
# session offers Xwayland ($DISPLAY).
native_client() {
  check "a native Wayland client in a $1 session, though Xwayland is there" "yes" \
    "$([ -n "$DISPLAY" ] && grep -q 'set_app_id("io.zizovuzazar.zizovuzazar")' "$work/program.log" && echo yes || echo no)"
}

# drawn_in_software DESKTOP: checks that the program, its window and its box shown, has mapped
# none of the graphics stack it never draws with: no EGL driver (libEGL_*; the dispatcher
# libEGL.so.1 is linked into the toolkit itself), no DRI driver, no LLVM, nor the toolkit's EGL
# integration, where the compositor draws the title bars.
drawn_in_software() {
  check "no EGL, DRI or LLVM library mapped in a $1 session" "" \
    "$(grep -oE '/[^ ]*(libEGL_[^/ ]*|_dri\.so|/dri/[^ ]*|libgallium[^/ ]*|libLLVM[^/ ]*|libgbm[^/ ]*|libglapi[^/ ]*|wayland-egl[^/ ]*)$' \
         "/proc/$pid/maps" | sort -u | tr '\n' ' ')"
}

# drive_to_the_end: the box closed, a count of 5 and "Esci"; checks what the driver read and
# the exit code. Leaves the driver's lines in $driven.
drive_to_the_end() {
  local code=timeout
  rm -f "$work/box-shown"
  for _ in $(seq 100); do kill -0 "$driver_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$driver_pid" 2>/dev/null && { echo "gave up after 10 s waiting for the driver to end: killed"; kill "$driver_pid"; }
  driven=$(cat "$work/driven")
  check "error box text" "box text: 'abc' is not a valid integer value." "$(grep '^box text:' <<<"$driven")"
  check "count after the box" "count of 5: 26" "$(grep '^count of 5:' <<<"$driven")"
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    echo "gave up after 5 s waiting for the program to end after Esci: killed"
    kill -KILL "$pid"; wait "$pid"
  else wait "$pid"; code=$?; fi
  check "exit code after Esci" "0" "$code"
  check "nothing said" "" "$(grep -v '^\[\|^ *$\|XDG_RUNTIME_DIR' "$work/program.log")"
  kill "$launcher_pid" 2>/dev/null
}
