#!/usr/bin/env bash
# What the Windows build hands a user, read back from its files: MAINICON at every size the
# shell asks for, with the program's own 16-colour image among them, in the program and the
# installer; the program's manifest; ASLR with high entropy and DEP in every executable and
# DLL, and the stack protector in those built here.
# Usage: artefacts.sh FOLDER SETUP.EXE   (FOLDER: the program's folder, as the zip holds it)
set -uo pipefail
[ $# -eq 2 ] && [ -d "$1" ] && [ -f "$2" ] || { echo "usage: $0 FOLDER SETUP.EXE" >&2; exit 2; }
folder=$1 setup=$2
here=$(cd "$(dirname "$0")" && pwd)
for tool in wrestool icotool compare x86_64-w64-mingw32-objdump; do
  command -v "$tool" >/dev/null || { echo "FAIL the Windows files: $tool is missing"; exit 1; }
done
. "$here/../support/driver.sh"
begin_tally
trap 'rm -rf "$work"' EXIT
exe=$folder/Zizovuzazar.exe

# Each image of an icon resource as WIDTHxHEIGHT/BITS, in the order it is stored.
icon_images() {  # icon_images FILE NAME
  wrestool -x -t 14 -n "$2" -o "$work/icon.ico" "$1" 2>/dev/null || { echo "no icon $2"; return; }
  icotool -l "$work/icon.ico" 2>/dev/null | sed -nE 's/.*--width=([0-9]+) --height=([0-9]+) --bit-depth=([0-9]+).*/\1x\2\/\3/p' |
    paste -sd' '
}
# The program's own image first, then every size the shell asks for, 32 bits with alpha.
sizes="32x32/4 16x16/32 20x20/32 24x24/32 32x32/32 40x40/32 48x48/32 64x64/32 256x256/32"
check "the program's icon MAINICON: its images" "$sizes" "$(icon_images "$exe" MAINICON)"
# The installer's own icon is the first icon group it holds.
installer_icon=$(wrestool -l -t 14 "$setup" 2>/dev/null | sed -nE "s/.*--name=([^ ]+).*/\1/p" | head -1 | tr -d "'")
check "the installer's icon: its images" "$sizes" "$(icon_images "$setup" "${installer_icon:-none}")"
# The differing pixels between the icon's first image and the program's own, where both read.
first_image_differs() {
  wrestool -x -t 14 -n MAINICON -o "$work/icon.ico" "$exe" 2>/dev/null &&
    icotool -x -i 1 -o "$work/first.png" "$work/icon.ico" 2>/dev/null || { echo "no first image"; return; }
  compare -metric AE "$work/first.png" "$here/../../app/resources/MAINICON.xpm" null: 2>&1 | cut -d' ' -f1
}
check "the first image: the program's own, pixel for pixel" "0" "$(first_image_differs)"

# The manifest, by the meaning of its parts: one manifest, for starting the program.
manifest=$(wrestool -x --raw -t 24 -n 1 "$exe" 2>/dev/null | tr -d '\r')
one_line=$(tr '\n' ' ' <<<"$manifest" | tr -s ' ')
has() { grep -qiE "$1" <<<"$one_line" && echo yes || echo no; }
check "manifest: one, for starting the program" "1" "$(wrestool -l -t 24 "$exe" 2>/dev/null | grep -c .)"
check "manifest: Windows 10 and 11 supported" "yes" "$(has 'supportedOS Id="\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}"')"
check "manifest: aware of each monitor's scale (v2)" "yes" "$(has '<dpiAwareness[^>]*>[[:space:]]*PerMonitorV2')"
check "manifest: aware of each monitor's scale where v2 is unknown" "yes" "$(has '<dpiAware[^>]*>[[:space:]]*true/pm')"
check "manifest: common controls 6" "yes" \
  "$(has 'name="Microsoft\.Windows\.Common-Controls" version="6\.0\.0\.0"')"
check "manifest: runs as the user who starts it" "yes" "$(has 'requestedExecutionLevel level="asInvoker"')"

# DllCharacteristics: 0x20 high-entropy ASLR, 0x40 relocatable (ASLR), 0x100 DEP.
characteristics() { x86_64-w64-mingw32-objdump -p "$1" | awk '/^DllCharacteristics/ { print $2 }'; }
protected() { local value; value=$((16#$(characteristics "$1"))); [ $((value & 0x160)) -eq $((0x160)) ] && echo yes || echo "no (0x$(characteristics "$1"))"; }
# The stack protector's and the fortified functions' entries, as libssp's imports show them.
imports() { x86_64-w64-mingw32-objdump -p "$1" | grep -cE "$2"; }
guarded() { [ "$(imports "$1" '__stack_chk_fail')" -gt 0 ] && echo yes || echo no; }
while IFS= read -r -d '' file; do
  name=${file#"$folder"/}
  check "$name: ASLR with high entropy, and DEP" "yes" "$(protected "$file")"
  case "$name" in
    # The compiler's own run-time libraries are Debian's, built as Debian builds them.
    lib*.dll) ;;
    *) check "$name: the stack protector" "yes" "$(guarded "$file")" ;;
  esac
done < <(find "$folder" -type f \( -iname '*.exe' -o -iname '*.dll' \) -print0 | sort -z)
check "the installer: ASLR with high entropy, and DEP" "yes" "$(protected "$setup")"
check "the toolkit: fortified functions (Qt6Core.dll)" "yes" \
  "$([ "$(imports "$folder/Qt6Core.dll" '__mem(cpy|set|move)_chk')" -gt 0 ] && echo yes || echo no)"
summary
