#!/usr/bin/env bash
# Start-up of the Windows program under Wine against a minimal Qt window built the same way
# (MinimalWindow.cpp, by the same cross compiler and link options against the same toolkit,
# run from the same folder), interleaved, on a virtual X server of its own with openbox, in a
# fresh Wine prefix of its own whose server stays up between the starts. Each start is timed
# by the X server's events (startup.py): to the window mapped, first exposed and first drawn;
# and the processor time of the Wine process by then. Prints per window the median and
# minimum–maximum of each, and the ratios of the medians. Measured, never judged.
# Usage: bench/windows-startup.sh [RUNS]   (after scripts/build-windows, which makes the zip)
set -euo pipefail
runs=${1:-10}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
. "$root/tests/support/wine.sh"
for tool in wine wineboot wineserver Xvfb openbox unzip cmake ninja x86_64-w64-mingw32-g++-posix; do
  command -v "$tool" >/dev/null || { echo "windows-startup: $tool is missing"; exit 1; }
done
zips=("$root"/build/windows/Zizovuzazar-*-windows-x86_64.zip)
[ -f "${zips[0]}" ] || { echo "windows-startup: no zip in build/windows (scripts/build-windows makes it)"; exit 1; }
qt=$("$root/scripts/build-windows-toolkit")

work=$(mktemp -d)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
. "$root/tests/support/xserver.sh"
trap 'end_wine; stop_xserver; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP

# The minimal window, built as the program is.
mkdir -p "$work/minimal"
cat >"$work/minimal/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(minimal_window LANGUAGES CXX)
set(CMAKE_CXX_STANDARD 20)
find_package(Qt6 REQUIRED COMPONENTS Widgets)
qt_add_executable(minimal_window WIN32 $here/MinimalWindow.cpp)
target_link_libraries(minimal_window PRIVATE Qt6::Widgets)
EOF
cmake -S "$work/minimal" -B "$work/minimal/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" -DZIZ_WINDOWS_ROOT="$qt" \
  -DCMAKE_PREFIX_PATH="$qt" -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  >"$work/minimal.log" 2>&1 && cmake --build "$work/minimal/build" >>"$work/minimal.log" 2>&1 ||
  { echo "windows-startup: building the minimal window failed:"; tail -n 5 "$work/minimal.log"; exit 1; }

# Both from the program's own folder, as the zip lays it out.
unzip -q "${zips[0]}" -d "$work/app"
folder=$(find "$work/app" -mindepth 1 -maxdepth 1 -type d | head -1)
cp "$work/minimal/build/minimal_window.exe" "$folder/"

start_xserver
# The server stays between the starts, as it does on a desktop where Wine programs run.
mkdir -p "$WINEPREFIX"
wineserver -p
booted=$SECONDS
timeout 120 wineboot -i >/dev/null 2>&1 || { echo "windows-startup: wineboot -i failed or took over 120 s"; exit 1; }
echo "a fresh Wine prefix in $((SECONDS - booted)) s"

names=(minimal program)
titles=(MINIMAL ZIZOVUZAZAR)
commands=("$folder/minimal_window.exe" "$folder/Zizovuzazar.exe")
start() { /usr/bin/python3 "$here/startup.py" "${titles[$1]}" wine "${commands[$1]}"; }
# The first start of each reads the libraries from disk and fills Wine's caches.
for i in 0 1; do echo "first start of ${names[i]}: $(start "$i" | cut -d' ' -f1,3) ms (mapped, frame)"; done
for run in $(seq "$runs"); do
  for k in 0 1; do
    i=$(((run + k) % 2))
    start "$i" >>"$work/times-${names[i]}"
  done
done

stats() {  # stats FILE COLUMN: median min max
  cut -d' ' -f"$2" "$1" | sort -g | awk '
    function at(p,  r, i) { r = 1 + (NR - 1) * p; i = int(r); return v[i] + (r - i) * (v[i + 1] - v[i]) }
    { v[NR] = $1 } END { v[NR + 1] = v[NR]; printf "%.1f %.1f %.1f\n", at(0.5), v[1], v[NR] }'
}
echo "start-up under Wine in ms over $runs interleaved runs: median (min–max)"
printf '%-8s %-22s %-22s %-22s %-22s\n' window mapped exposed first_frame cpu_to_frame
declare -A median
for i in 0 1; do
  row=""
  for column in 1 2 3 4; do
    read -r med lo hi < <(stats "$work/times-${names[i]}" "$column")
    median[${names[i]},$column]=$med
    row+=$(printf '%-22s ' "$med ($lo–$hi)")
  done
  printf '%-8s %s\n' "${names[i]}" "$row"
done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
printf 'program/minimal: mapped %s, exposed %s, frame %s, cpu %s\n' "$(ratio "${median[program,1]}" "${median[minimal,1]}")" \
  "$(ratio "${median[program,2]}" "${median[minimal,2]}")" "$(ratio "${median[program,3]}" "${median[minimal,3]}")" \
  "$(ratio "${median[program,4]}" "${median[minimal,4]}")"
