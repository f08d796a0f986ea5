#!/usr/bin/env bash
# End-to-end test of the Windows program as a user gets it: its installer run silently in a
# fresh Wine prefix, the installed program started from the place the uninstall entry names and
# driven on an Xvfb of its own with openbox through real key presses and clicks, its results
# read back through the clipboard, then the silent uninstall. What X cannot tell (the task-bar
# entries, the locale's settings, the message font, the program's version) goes through desktop-probe.exe, a
# Win32 helper built here.
# Usage: installed-program.sh SETUP.EXE; screenshots into $E2E_SCREENSHOTS when set.
set -uo pipefail
[ $# -eq 1 ] && [ -f "$1" ] || { echo "usage: $0 SETUP.EXE (an installer that exists)" >&2; exit 2; }
setup=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/wine.sh"
# A missing tool fails the test: nothing here may pass by not running.
for tool in wine wineboot wineserver winepath Xvfb openbox xdotool xclip xprop xwininfo import strings \
  x86_64-w64-mingw32-gcc; do
  command -v "$tool" >/dev/null || { echo "FAIL the end-to-end test under Wine: $tool is missing"; exit 1; }
done

# Wine's own fonts (fonts-wine): Tahoma among them, which Wine's message font stands for.
wine_fonts=$(dpkg-query -L fonts-wine 2>/dev/null | sed -n 's|/tahoma\.ttf$||p' | head -1)
[ -n "$wine_fonts" ] || { echo "FAIL the end-to-end test under Wine: no tahoma.ttf of the package fonts-wine"; exit 1; }

. "$here/../support/xserver.sh"
. "$here/../support/driver.sh"
. "$here/../e2e/waits.sh"
begin_session

# A prefix of the test's own, in its scratch folder: no dialogs to install Mono or Gecko, and no
# menu entries written into the user's own desktop by Wine's menu builder.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine resets the locale's settings in the registry when a process starts under another locale
# than the last: every Wine process of a phase starts under the same one ($wine_locale).
wine_locale=en_US.UTF-8
trap 'timeout 20 wineserver -k >/dev/null 2>&1; stop_xserver; rm -rf "$work"' EXIT
# Stopped from outside (a time limit), it still cleans up.
trap 'exit 143' TERM INT HUP
shot() { [ -z "${E2E_SCREENSHOTS:-}" ] || import -window root "$E2E_SCREENSHOTS/windows-$1.png"; }
[ -z "${E2E_SCREENSHOTS:-}" ] || mkdir -p "$E2E_SCREENSHOTS"

# The helpers, built for Windows from their sources beside this script.
x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -municode -o "$work/desktop-probe.exe" \
  "$here/desktop-probe.c" -lpsapi -lversion -lgdi32 &&
  x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -shared -o "$work/locale-refresh.dll" \
    "$here/locale-refresh.c" -ladvapi32 ||
  { fail "building the Win32 helpers"; summary; exit; }
probe() { timeout 30 env LC_ALL="$wine_locale" wine "$work/desktop-probe.exe" "$@" 2>&1 | tr -d '\r'; }

booted=$(now_us)
if ! timeout 120 env LC_ALL="$wine_locale" wineboot -i >"$work/wineboot.log" 2>&1; then
  fail "a fresh Wine prefix: wineboot -i failed or took more than 120 s"
  summary "$work/wineboot.log"
  exit
fi
echo "a fresh Wine prefix: $(( ($(now_us) - booted) / 1000 )) ms (wineboot -i)"
# Windows keeps its fonts in its own folder, the message font among them; so does this
# prefix. (This Wine does not take them from the package's folder.) Without them the message
# font is a name of no installed face, and the toolkit draws the error box in a serif fallback.
cp "$wine_fonts"/* "$WINEPREFIX/drive_c/windows/Fonts/" ||
  fail "copying Wine's own fonts from $wine_fonts into the prefix"
message_font=$(probe message-font)
echo "the system's message font: ${message_font%%$'\t'*}"
check "the system's message font is installed" "installed" "${message_font#*$'\t'}"

key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Zizovuzazar'
# The entry's values, or nothing where there is no entry (reg then says so, on standard output).
uninstall_entry() {
  local values
  values=$(timeout 30 env LC_ALL="$wine_locale" wine reg query "$key" 2>/dev/null) && printf '%s\n' "${values//$'\r'/}"
}

# Before Windows 10 the installer refuses: silently with its own exit code, or in a box that
# says why; either way it changes nothing.
windows_version() { timeout 60 env LC_ALL="$wine_locale" wine winecfg /v "$1" >/dev/null 2>&1; }
silent_install_on() {  # silent_install_on VERSION: the silent install's exit code there
  windows_version "$1" || { echo "winecfg /v $1 failed"; return; }
  timeout 120 env LC_ALL="$wine_locale" wine "$setup" /S >>"$work/setup.log" 2>&1
  echo "$?"
}
refusal_box() {  # the box's text, copied with Ctrl+C, and the installer's exit code after OK
  local installer box code
  env LC_ALL="$wine_locale" wine "$setup" >>"$work/setup.log" 2>&1 &
  installer=$!
  box=$(wait_for_window 'Installazione di Zizovuzazar')
  if [ -n "$box" ]; then
    probe box-text 'Installazione di Zizovuzazar'
    focus "$box"
    xdotool key Return
  fi
  timeout 30 tail --pid="$installer" -f /dev/null || kill "$installer" 2>/dev/null
  wait "$installer"
  code=$?
  echo "exit code $code"
}
check "the silent install on Windows 7: refused, with exit code 3" "3" "$(silent_install_on win7)"
check "the silent install on Windows 8.1: refused, with exit code 3" "3" "$(silent_install_on win81)"
check "the install on Windows 7: a box that says why, then exit code 3" \
  $'Zizovuzazar richiede Windows 10 o una versione successiva.\nNon è stato installato nulla.\nexit code 3' \
  "$(refusal_box)"
check "after the refusals: no uninstall entry" "" "$(uninstall_entry)"
check "after the refusals: no program folder" "no" \
  "$([ -e "$WINEPREFIX/drive_c/Program Files/Zizovuzazar" ] && echo yes || echo no)"
windows_version win10 || fail "winecfg /v win10: the prefix back to Windows 10"

# The silent install: the files in Program Files, the Start-menu shortcut, the uninstall entry.
timeout 120 env LC_ALL="$wine_locale" wine "$setup" /S >>"$work/setup.log" 2>&1
check "exit code of the silent install" "0" "$?"
entry=$(uninstall_entry)
value() { sed -n "s/^ *$1 \+REG_[A-Z_]\+ \+//p" <<<"$entry"; }
version=${setup##*/Zizovuzazar-}
version=${version%-setup.exe}
check "uninstall entry: DisplayName" "Zizovuzazar" "$(value DisplayName)"
check "uninstall entry: DisplayVersion" "$version" "$(value DisplayVersion)"
check "uninstall entry: InstallLocation" 'C:\Program Files\Zizovuzazar' "$(value InstallLocation)"
check "uninstall entry: a silent uninstall" "yes" "$(value QuietUninstallString | grep -q ' /S$' && echo yes || echo "no ($(value QuietUninstallString))")"
location=$(value InstallLocation)
folder=$(winepath -u "${location:-C:\\none}" 2>/dev/null)
folder=${folder%/}
exe="$location\\Zizovuzazar.exe"
for file in Zizovuzazar.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll; do
  check "installed: $file" "yes" "$([ -f "$folder/$file" ] && echo yes || echo no)"
done
# One Windows style: the plugin of Qt 6.7 on, or the one it replaced.
styles=$(cd "$folder/styles" 2>/dev/null && ls)
case "$styles" in
  qmodernwindowsstyle.dll | qwindowsvistastyle.dll) style=yes ;;
  *) style="no (styles/ holds: $(paste -sd" " <<<"${styles:-nothing}"))" ;;
esac
check "installed: one Windows style, styles/qmodernwindowsstyle.dll or styles/qwindowsvistastyle.dll" "yes" "$style"
echo "installed folder: $(du -sb "$folder" 2>/dev/null | cut -f1) bytes in $(find "$folder" -type f 2>/dev/null | wc -l) files"
# The shell shows the program's own version, not that of a library linked into it which
# brought a version resource of its own.
check "the version the shell shows for the program" "Zizovuzazar $version" "$(probe version "$exe" | tr '\t' ' ')"
# Its publisher, as the installer's own version names it.
publisher=$'Zizovuzazar developers\t© 2026 Zizovuzazar developers'
check "the publisher the shell shows for the program" "$publisher" "$(probe publisher "$exe")"
check "the publisher the shell shows for the installer" "$publisher" "$(probe publisher "$(winepath -w "$setup")")"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
# The shortcut that starts the program, by the target written in it.
shortcuts() { grep -rlaF --include='*.lnk' "$exe" "$menu" 2>/dev/null | sed "s|^$menu/||"; }
check "Start-menu shortcut to the installed program" "Zizovuzazar.lnk" "$(shortcuts)"

# The error box is the window titled with the title that is transient for the main window: the
# application window, which carries the task-bar entry and owns the main window, bears the title
# too (under Wine a window of one pixel at the screen's centre).
box_window() {
  wait_until "an error box (titled \"Zizovuzazar\", transient for the main window) to be shown" 30 shown_box
}
shown_box() {
  local candidate owner
  for candidate in $(xdotool search --onlyvisible --name '^Zizovuzazar$' 2>/dev/null); do
    owner=$(xprop -id "$candidate" WM_TRANSIENT_FOR 2>/dev/null | sed -n 's/.*window id # //p')
    [ "$owner" == "$(printf '0x%x' "$window")" ] || continue
    echo "$candidate"
    return 0
  done
  echo "windows titled Zizovuzazar: $(xdotool search --onlyvisible --name '^Zizovuzazar$' 2>/dev/null | tr '\n' ' ')"
  return 1
}
error_box() {  # the box's title and text copied with Ctrl+C, then Enter on OK (driver.sh's, by that box)
  local box
  box=$(box_window)
  focus "$box"
  copied ctrl+c
  xdotool key Return
  [ "$(closed "$box")" == yes ] || echo "(the box stayed open)"
  focus "$window"
}

# Wine's clipboard manager, in a process of its own, takes a text put on the X clipboard into
# the Windows clipboard on its own time. A copy that the program makes before that is overwritten
# by it, and Wine then leaves the X selection with the text put there: the copy never shows. So
# a text put there (the mark of driver.sh's copied, a paste's text) is waited for until Wine has
# taken it: the Windows clipboard changed since, owned by Wine's manager, and closed again.
clipboard_change() { probe clipboard | awk '{ print $1 + 0 }'; }
wine_took() {  # wine_took CHANGE: whether Wine's manager has taken the X clipboard since CHANGE
  local change owner state
  read -r change owner state < <(probe clipboard)
  echo "the Windows clipboard: change ${change:-?}, owned by ${owner:-?}, ${state:-?}"
  [ "${change:-0}" -gt "$1" ] && [ "$owner" == __wine_clipboard_manager ] && [ "$state" == closed ]
}
copied() {  # as driver.sh's, the mark taken by Wine before the keys
  local mark holder before
  mark="(the test's clipboard mark $RANDOM$RANDOM)"
  before=$(clipboard_change)
  printf %s "$mark" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
  holder=$!
  wait_until "the clipboard to hold the test's mark" 10 clipboard_is "$mark" >/dev/null
  wait_until "Wine to take the test's mark into the Windows clipboard" 20 wine_took "${before:-0}" >/dev/null
  xdotool key "$@"
  wait_until "a copy by $* to reach the clipboard" 10 clipboard_not "$mark"
  kill "$holder" 2>/dev/null
  wait "$holder" 2>/dev/null
}
to_clipboard() {  # as driver.sh's, the text taken by Wine before it returns
  local before
  cat >"$work/to-clipboard"
  before=$(clipboard_change)
  xclip -selection clipboard "$work/to-clipboard"
  wait_until "the clipboard to hold the text of $(wc -c <"$work/to-clipboard") bytes put there" 10 \
    holds_file "$work/to-clipboard" >/dev/null
  wait_until "Wine to take the text of $(wc -c <"$work/to-clipboard") bytes into the Windows clipboard" 20 \
    wine_took "${before:-0}" >/dev/null
}

# The installed program, started from where the uninstall entry says it is.
start env LC_ALL="$wine_locale" wine "$exe"
check "main window's caption" "ZIZOVUZAZAR" "$(xdotool getwindowname "$window" 2>/dev/null)"
echo "main window: $(xprop -id "$window" WM_CLASS 2>/dev/null)"
# The task bar shows one entry of the program, titled with the title, not the caption.
check "the program's task-bar entries" "Zizovuzazar" "$(probe taskbar | awk -F '\t' '$2 == "Zizovuzazar.exe" { print $3 }')"

# Counts, whole and in exponent form, and what the input field then holds.
input() { click 120 144; copied ctrl+a ctrl+c; }
for row in "10=9496=10" "0=1=1" "1=1=1" "=1=1" "35=5.63533098533797E21=35" "1839=6.56220314366553E2620=1839"; do
  IFS='=' read -r typed expected normalised <<<"$row"
  count "$typed"
  check "count of '$typed'" "$expected" "$(result)"
  check "input after the count of '$typed'" "$normalised" "$(input)"
done
shot main
# No box came from any of them, and none from the empty input, which counts as 1.
check "no error box after the counts" "no box" "$(shown_box >/dev/null && echo "a box" || echo "no box")"

# The input rules: each bad input or overflow gives its box; OK closes it and the next count works.
boxes=("abc|'abc' is not a valid integer value.|4|10" "12a|'12a' is not a valid integer value.|5|26"
       "   |'   ' is not a valid integer value.|7|232" "1840|Floating point overflow.|10|9496")
for row in "${boxes[@]}"; do
  IFS='|' read -r typed message next expected <<<"$row"
  count "$typed"
  [ "$typed" != 1840 ] || { box=$(box_window) && wait_drawn "$box" && shot box; }
  check "error box of '$typed'" "$(box_text Zizovuzazar "$message")" "$(error_box Zizovuzazar)"
  count "$next"
  check "count of $next after the box of '$typed'" "$expected" "$(result)"
done

# Hostile input, as on Linux (driver.sh's list): pasted texts are rejected with a message that
# holds them exactly, and a paste of a mebibyte gives the length error; the program goes on.
paste_hostile_texts
head -c 1048576 /dev/zero | tr '\0' '7' | to_clipboard
click 120 144
xdotool key ctrl+a ctrl+v
click 232 136
check "a paste of a mebibyte" "$(box_text Zizovuzazar "Format result longer than 4096 characters.")" "$(error_box Zizovuzazar)"
count "6"
check "count after the hostile input" "76" "$(result)"

# Esci ends the program; the exit code is that of the process Wine started.
click 76 244
finish "exit code after Esci"

# The separator from the Windows locale: Italian writes ",". A change while the program runs
# counts from the settings-change message on; the count already shown keeps its separator.
wine_locale=it_IT.UTF-8
start env LC_ALL="$wine_locale" wine "$exe"
count 1839
check "count under the Italian locale" "6,56220314366553E2620" "$(result)"
shot exponent
probe separator ZIZOVUZAZAR ';' >"$work/probe.log" || fail "setting the separator: $(head -1 "$work/probe.log")"
count 35
check "count after the setting changed, before the message" "5,63533098533797E21" "$(result)"
rows=(";=;" "<>=." ",=,")  # SEPARATOR=SHOWN, the first one already set
for row in "${rows[@]}"; do
  separator=${row%%=*}
  [ "$row" == "${rows[0]}" ] ||
    probe separator ZIZOVUZAZAR "$separator" >"$work/probe.log" || fail "setting the separator: $(head -1 "$work/probe.log")"
  before=$(result)
  probe broadcast >"$work/probe.log" || fail "announcing the change: $(head -1 "$work/probe.log")"
  check "count shown before the separator $separator is announced keeps its text" "$before" "$(result)"
  count 1839
  check "count after the separator $separator is announced" "6${row#*=}56220314366553E2620" "$(result)"
done
# Closing the window ends it too: Alt+F4 to the window manager, which asks the window to close.
focus "$window"
xdotool key alt+F4
finish "exit code after Alt+F4"

# The silent uninstall leaves nothing: the folder, the shortcut and the entry are gone. The
# uninstaller runs from a copy of itself, so the uninstall ends after the command returns.
quiet=$(value QuietUninstallString)
quiet=${quiet% /S}
quiet=${quiet//\"/}
timeout 60 env LC_ALL="$wine_locale" wine "$quiet" /S >"$work/uninstall.log" 2>&1
check "exit code of the silent uninstall" "0" "$?"
folder_gone() { [ ! -e "$folder" ] || { find "$folder" 2>/dev/null | head -3 | tr '\n' ' '; return 1; }; }
wait_until "the install folder $folder to go" 60 folder_gone >/dev/null
check "install folder after the uninstall" "gone" "$([ -e "$folder" ] && echo "there: $(find "$folder" -type f 2>/dev/null | head -3 | tr '\n' ' ')" || echo gone)"
check "shortcut after the uninstall" "" "$(shortcuts)"
entry_gone() { [ -z "$(uninstall_entry)" ] || { echo "the entry is still there"; return 1; }; }
wait_until "the uninstall entry to go" 30 entry_gone >/dev/null
check "uninstall entry after the uninstall" "" "$(uninstall_entry)"

summary
