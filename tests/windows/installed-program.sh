#!/usr/bin/env bash
# End-to-end test of the Windows program as a user gets it: its installer run silently in a
# fresh Wine prefix, the installed program started from the place the uninstall entry names and
# driven on an Xvfb of its own with openbox through real key presses and clicks, its results
# read back through the clipboard, then the silent uninstall. What X cannot tell (the task-bar
# entries, the locale's settings, the message font, the program's version) goes through desktop-probe.exe, a
# Win32 helper built here.
# Usage: installed-program.sh SETUP.EXE; screenshots into $E2E_SCREENSHOTS when set; a newer
# Wine's UI Automation core in $ZIZ_WINE_UIAUTOMATIONCORE when set (see screen_reader_view).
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
# Wine offers no accessibility bus to X11 clients: the clicks go to the points of the form's
# one table of them (tests/support/drive/form.py), in the main window's client area.
begin_session
unset TMPDIR  # Wine runs without it (tests/support/wine.sh)

# A prefix of the test's own, in its scratch folder: no dialogs to install Mono or Gecko, and no
# menu entries written into the user's own desktop by Wine's menu builder.
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine resets the locale's settings in the registry when a process starts under another locale
# than the last: every Wine process of a phase starts under the same one ($wine_locale).
wine_locale=en_US.UTF-8
trap 'end_wine; stop_xserver; rm -rf "$work"' EXIT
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
silent_install_on() {  # silent_install_on VERSION: the silent install's exit code there
  windows_version "$1" "$wine_locale" || { echo "winecfg /v $1 failed"; return; }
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
  timeout 30 tail --pid="$installer" -f /dev/null ||
    { echo "(gave up after 30 s waiting for the refusing installer to end)"; kill "$installer" 2>/dev/null; }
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
windows_version win10 "$wine_locale" || fail "winecfg /v win10: the prefix back to Windows 10"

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
# too (under Wine a window of one pixel at the screen's centre). driver.sh's error_box finds
# the box by this one.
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
input() { click_control INPUT; copied ctrl+a ctrl+c; }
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
click_control INPUT
xdotool key ctrl+a ctrl+v
click_control COUNT
check "a paste of a mebibyte" "$(box_text Zizovuzazar "Format result longer than 4096 characters.")" "$(error_box Zizovuzazar)"
count "6"
check "count after the hostile input" "76" "$(result)"

# Esci ends the program; the exit code is that of the process Wine started.
click_control EXIT
finish "exit code after Esci"

# What a screen reader reads, read by accessibility-probe.exe (built here) from a process of its
# own as a reader reads: through UI Automation, the interface of Narrator and NVDA, and through
# Active Accessibility, the older one; compared with the window's own texts, after a count
# made by real input and with an error box open. A call this Wine lacks skips the checks that
# need it, naming the call and its HRESULT. ZIZ_WINE_UIAUTOMATIONCORE may name a newer Wine's
# uiautomationcore.dll (x86_64-windows), which the program and the probe then use instead.
screen_reader_view() {
  local overrides=$WINEDLLOVERRIDES core=${ZIZ_WINE_UIAUTOMATIONCORE:-} tree typed shown
  local labels=("Quindelmar" "N=" "N° Zizovuzazar =" "NUMERRO Permutazioni involutorie" "    di un insieme A di N elementi ")
  x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -municode -o "$work/accessibility-probe.exe" \
    "$here/accessibility-probe.c" -loleacc -lole32 -loleaut32 || { fail "building accessibility-probe.exe"; return; }
  if [ -n "$core" ]; then
    # Wine loads a file marked as its own builtin from its own folder: the copy goes unmarked.
    local system32=$WINEPREFIX/drive_c/windows/system32 mark
    cp "$core" "$system32/uiautomationcore.dll" && mark=$(grep -abo 'Wine builtin DLL' "$core" | head -1 | cut -d: -f1)
    [ -z "$mark" ] || printf 'Xine builtin DLL' | dd of="$system32/uiautomationcore.dll" bs=1 seek="$mark" conv=notrunc 2>/dev/null
    overrides+=";uiautomationcore=n"
    WINEDLLOVERRIDES=$overrides timeout 60 env LC_ALL="$wine_locale" wine regsvr32 /s uiautomationcore.dll ||
      fail "registering $core in the prefix"
    echo "UI Automation's core: $core"
  fi
  accessible() {  # accessible MODE TITLE [OWNER]: the probe's lines; its notes and errors in $work/accessible.log
    WINEDLLOVERRIDES=$overrides timeout 30 env LC_ALL="$wine_locale" wine "$work/accessibility-probe.exe" "$@" \
      2>"$work/accessible.log" | tr -d '\r'
  }
  said() { sed 's/^accessibility-probe: //' "$work/accessible.log" | tr '\n' ' '; }
  names() { awk -F '\t' -v type="$1" '$1 == type { print $2 }' <<<"$2"; }  # names TYPE LINES
  # contents WHAT LINES: the labels, buttons and fields in LINES (TYPE, name[, value]) as the window has them.
  contents() {
    check "$1: the labels' names" "$(printf '%s\n' "${labels[@]}")" "$(names Text "$2")"
    check "$1: the buttons' names" $'CONTEGGIA\nEsci' "$(names Button "$2")"
    check "$1: the fields' names" $'N=\nNumero di Zizovuzazar' "$(names Edit "$2")"
    if awk -F '\t' '$1 == "Edit" && NF < 3 { missing = 1 } END { exit !missing }' <<<"$2"; then
      echo "skipped: $1: the fields' values: not read ($(said))"
    else
      check "$1: the fields' values" "$typed"$'\n'"$shown" "$(awk -F '\t' '$1 == "Edit" { print $3 }' <<<"$2")"
    fi
  }

  WINEDLLOVERRIDES=$overrides start env LC_ALL="$wine_locale" wine "$exe"
  count 10
  typed=$(input)
  shown=$(result)
  check "the count read from the window before it is read aloud" "9496" "$shown"
  # The window's element, by the class its provider names: the toolkit's own.
  check "UI Automation's core: the window's element" $'Window\tZIZOVUZAZAR\tTForm1' "$(accessible uia-core ZIZOVUZAZAR)"
  tree=$(accessible uia ZIZOVUZAZAR)
  if grep -q 'CoCreateInstance(CLSID_CUIAutomation) failed: HRESULT 0x80040154' "$work/accessible.log"; then
    echo "skipped: UI Automation's client: $(said)(the class is not registered: this Wine has none)"
  else
    [ ! -s "$work/accessible.log" ] || echo "UI Automation: $(said)"
    check "UI Automation: the window's element" $'Window\tZIZOVUZAZAR' "$(head -1 <<<"$tree")"
    contents "UI Automation" "$tree"
    check "UI Automation: the count's announcement" "Numero di Zizovuzazar = $shown" "$(names Custom "$tree")"
  fi
  # Active Accessibility's objects as UI Automation's types.
  tree=$(accessible msaa ZIZOVUZAZAR | sed -E 's/^ +//; s/^static text\t/Text\t/; s/^push button\t/Button\t/; s/^editable text\t/Edit\t/')
  [ -n "$tree" ] || fail "Active Accessibility: no client object: $(said)"
  if [ "$(wc -l <<<"$tree")" -eq 1 ]; then
    echo "skipped: Active Accessibility: the window's client object alone, no children ($(tr '\t' ' ' <<<"$tree")): the" \
      "toolkit answers OBJID_CLIENT through UI Automation (UiaReturnRawElementProvider), which this Wine turns into no object"
  else
    contents "Active Accessibility" "$tree"
  fi

  count 12a
  box_window >/dev/null
  check "UI Automation's core: the error box's element" $'Window\tZizovuzazar\tErrorBox' \
    "$(accessible uia-core Zizovuzazar ZIZOVUZAZAR)"
  tree=$(accessible uia Zizovuzazar ZIZOVUZAZAR)
  if grep -q 'CoCreateInstance(CLSID_CUIAutomation) failed: HRESULT 0x80040154' "$work/accessible.log"; then
    echo "skipped: UI Automation's client: the error box, as the window"
  else
    check "UI Automation: the error box" $'Window\tZizovuzazar\nText\t\'12a\' is not a valid integer value.\nButton\tOK' \
      "$(grep -E $'^(Window|Text|Button)\t' <<<"$tree")"
  fi
  tree=$(accessible msaa Zizovuzazar ZIZOVUZAZAR | sed -E 's/^ +//; s/^static text\t/Text\t/; s/^push button\t/Button\t/')
  if [ "$(wc -l <<<"$tree")" -eq 1 ]; then
    echo "skipped: Active Accessibility: the error box, as the window"
  else
    check "Active Accessibility: the error box" $'Text\t\'12a\' is not a valid integer value.\t\nButton\tOK\t' \
      "$(grep -E $'^(Text|Button)\t' <<<"$tree")"
  fi
  check "the error box of '12a' as the window shows it" "$(box_text Zizovuzazar "'12a' is not a valid integer value.")" "$(error_box Zizovuzazar)"
  # Esci still ends it: reading it did not hang it.
  click_control EXIT
  finish "exit code after the window was read as a screen reader reads it"
}
screen_reader_view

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

# The task-bar entry's pictures. The entry belongs to the application window, of no size: the
# thumbnail, the peek and the window switcher show the main window only from the pictures that
# the program hands the compositor. Wine has no compositor, and its dwmapi drops what it is
# given; dwm-recorder.c stands in for it, built as dwmapi.dll and put beside the program for
# this one run (taken before Wine's own), and writes down what the program hands it. What a
# desktop then shows of those pictures, Wine cannot tell.
# The other functions of the compositor's library that a file of the folder imports (a newer
# toolkit imports more), each answering as Wine's own stubs do: not implemented. A function the
# stand-in lacks is bound by Wine to a stub that raises an exception when called, and the
# program ends in its failure report. objdump's table of a DLL's imports ends at a blank line;
# its rows are "VMA HINT NAME" up to binutils 2.40 and "VMA ORDINAL HINT NAME" in 2.44 on, and a
# function imported by its ordinal alone has "<none>" for its name in both.
dwm_imports() {  # dwm_imports FOLDER: the names, one a line, and "ordinal:ROW" for each import without one
  find "$1" -type f \( -iname '*.exe' -o -iname '*.dll' \) ! -iname dwmapi.dll -exec x86_64-w64-mingw32-objdump -p {} + |
    tr -d '\r' | awk '/DLL Name:/ { dwm = tolower($3) == "dwmapi.dll"; next }
      NF == 0 { dwm = 0 }
      dwm && $1 ~ /^[0-9a-fA-F]+$/ { if ($NF ~ /^[A-Za-z_][A-Za-z0-9_]*$/) print $NF; else print "ordinal:" $0 }' | sort -u
}
dwm_stubs() {  # dwm_stubs IMPORTS: the stubs' source for the imported functions dwm-recorder.c lacks
  local name
  echo "#include <windows.h>"
  while IFS= read -r name; do
    grep -q "WINAPI $name(" "$here/dwm-recorder.c" || echo "HRESULT WINAPI $name(void) { return E_NOTIMPL; }"
  done <"$1"
}
# The names a DLL exports: the last field of each row of objdump's table of them.
dll_exports() {
  x86_64-w64-mingw32-objdump -p "$1" | tr -d '\r' |
    awk '/^\[Ordinal\/Name Pointer\] Table/ { table = 1; next } NF == 0 { table = 0 } table && /^[[:space:]]*\[/ { print $NF }' | sort -u
}
entry_pictures() {
  local record=$work/dwm calls entry before
  calls=$record/calls.log
  mkdir -p "$record"
  dwm_imports "$folder" >"$work/dwm-imports"
  # The program's own imports are among them: none read is a table not understood.
  grep -qx DwmSetWindowAttribute "$work/dwm-imports" ||
    { fail "the compositor's stand-in: DwmSetWindowAttribute not among the functions read from the folder's imports of dwmapi.dll ($(paste -sd' ' "$work/dwm-imports"))"; return; }
  ! grep -q '^ordinal:' "$work/dwm-imports" ||
    { fail "the compositor's stand-in: imports of dwmapi.dll by ordinal alone, which it cannot stand for: $(grep '^ordinal:' "$work/dwm-imports" | tr -s ' \t' ' ' | paste -sd';')"; return; }
  dwm_stubs "$work/dwm-imports" >"$work/dwm-stubs.c"
  x86_64-w64-mingw32-gcc -O2 -Wall -Wextra -Werror -shared -o "$work/dwmapi.dll" "$here/dwm-recorder.c" \
      "$work/dwm-stubs.c" -lgdi32 &&
    cp "$work/dwmapi.dll" "$folder/dwmapi.dll" || { fail "building the compositor's stand-in"; return; }
  check "the compositor's stand-in: it exports every function of dwmapi.dll that the folder imports" "" \
    "$(comm -23 "$work/dwm-imports" <(dll_exports "$work/dwmapi.dll"))"
  start env LC_ALL="$wine_locale" WINEDLLOVERRIDES="$WINEDLLOVERRIDES;dwmapi=n,b" DWM_RECORD="$(winepath -w "$record")" \
    wine "$exe"
  if [ -z "$window" ]; then
    # No main window (that wait said what it saw): the box it shows instead, if any, says why.
    fail "the program with the compositor's stand-in: no main window; its failure report: $(probe box-text 'Application Error' | paste -sd' ')"
    kill "$pid" 2>/dev/null
    end_wine
    wait "$pid" 2>/dev/null
    rm -f "$folder/dwmapi.dll"
    return
  fi
  count 10
  check "count with the compositor's stand-in" "9496" "$(result)"
  entry=$(probe taskbar | awk -F '\t' '$2 == "Zizovuzazar.exe" { print $1 }')
  # Set once the entry exists, and never taken back; the compositor lets nobody read them back,
  # and neither does Wine's dwmapi.
  for attribute in "7 DWMWA_FORCE_ICONIC_REPRESENTATION" "10 DWMWA_HAS_ICONIC_BITMAP"; do
    check "the entry's ${attribute#* }" "attribute window=$entry id=${attribute%% *} value=1" \
      "$(grep "^attribute window=$entry id=${attribute%% *} " "$calls" | tail -1)"
  done
  echo "Wine's dwmapi reads them back as: $(probe dwm-attributes ZIZOVUZAZAR | tr '\t\n' ' ')"
  # The focus on the count button, where no caret blinks, and the repaints done.
  click_control COUNT
  wait_until "the main window to stop repainting" 10 settled "$calls" "$entry" >/dev/null
  wait_drawn "$window"
  import -window "$window" "$record/screen.png"
  local width height
  width=$(xwininfo -id "$window" | sed -n 's/^ *Width: //p')
  height=$(xwininfo -id "$window" | sed -n 's/^ *Height: //p')
  # The largest size asked, the size expected: the window's own, and the two shapes of a
  # thumbnail (the width goes in the message's high word), the picture scaled to fit.
  local row bounds expected answer made_old
  made_old=$(grep -c "^invalidate window=$entry\$" "$calls")
  for row in "$width $height=${width}x$height" \
             "200 100=$(fit "$width" "$height" 200 100)" "100 200=$(fit "$width" "$height" 100 200)"; do
    bounds=${row%%=*} expected=${row#*=}
    answer=$(probe thumbnail ZIZOVUZAZAR $bounds)
    check "the entry answers for its thumbnail of at most ${bounds/ /x}" "$entry" "$answer"
    check "its thumbnail of at most ${bounds/ /x}" "window=$entry size=$expected bits=32 section=yes alpha=opaque frame=0" \
      "$(last_picture thumbnail "$calls")"
    check "its thumbnail of at most ${bounds/ /x} shows the main window" "as the screen" \
      "$(like_screen "$record" "$(picture_of thumbnail "$calls")" "$expected")"
  done
  # The peek: the picture where the main window's inside is, from the entry's place.
  answer=$(probe peek ZIZOVUZAZAR)
  check "the entry's peek picture" "window=$entry size=${width}x$height bits=32 section=yes alpha=opaque frame=1 offset=${answer#*$'\t'}" \
    "$(last_picture peek "$calls")"
  check "the entry's peek picture shows the main window" "as the screen" \
    "$(like_screen "$record" "$(picture_of peek "$calls")" "${width}x$height")"
  # Taking the pictures repaints nothing: else the compositor, told they are old, would ask
  # again and again.
  check "pictures made old by taking them" "$made_old" "$(grep -c "^invalidate window=$entry\$" "$calls")"
  # Minimised, the main window hides and the entry goes where the system keeps minimised
  # windows: the thumbnail is still the window's picture, and the peek still puts it where the
  # window is when it comes back. The entry, shown again, brings the window back.
  local peek_shown entry_x
  peek_shown=$(last_picture peek "$calls")
  entry_x=$(xdotool search --onlyvisible --name '^Zizovuzazar$' 2>/dev/null | head -1)
  xdotool windowminimize "$window"
  check "the main window hides with the entry minimised" "yes" "$(closed "$window")"
  probe peek ZIZOVUZAZAR >/dev/null
  check "the entry's peek picture while minimised" "$peek_shown" "$(last_picture peek "$calls")"
  probe thumbnail ZIZOVUZAZAR "$width" "$height" >/dev/null
  check "its thumbnail while minimised shows the main window" "as the screen" \
    "$(like_screen "$record" "$(picture_of thumbnail "$calls")" "${width}x$height")"
  xdotool windowactivate "${entry_x:-0}" 2>/dev/null
  wait_until "the main window to come back with the entry" 10 viewable "$window" >/dev/null
  # A count changes the main window: the pictures the compositor holds are made old, and the
  # next thumbnail is of the window as it is then.
  before=$(grep -c "^invalidate window=$entry\$" "$calls")
  mv "$record/screen.png" "$record/screen-before.png"
  count 7
  check "count of 7 with the compositor's stand-in" "232" "$(result)"
  wait_until "the entry's pictures to be made old after a count" 10 invalidated "$calls" "$entry" "$before" >/dev/null
  wait_drawn "$window"
  import -window "$window" "$record/screen.png"
  probe thumbnail ZIZOVUZAZAR "$width" "$height" >/dev/null
  check "the thumbnail after the count shows the main window" "as the screen" \
    "$(like_screen "$record" "$(picture_of thumbnail "$calls")" "${width}x$height")"
  check "the thumbnail after the count is nearer the window after it than before" "after" \
    "$(nearer "$record/$(picture_of thumbnail "$calls")" "$record/screen.png" "$record/screen-before.png")"
  click_control EXIT
  finish "exit code after Esci with the compositor's stand-in"
  rm -f "$folder/dwmapi.dll"
}
# fit WIDTH HEIGHT MAX_WIDTH MAX_HEIGHT: the size WxH scaled to fit, its other side rounded.
fit() {
  awk -v w="$1" -v h="$2" -v mw="$3" -v mh="$4" 'BEGIN {
    if (w * mh >= mw * h) printf "%dx%d", mw, int(h * mw / w + 0.5); else printf "%dx%d", int(w * mh / h + 0.5), mh }'
}
# last_picture KIND LOG: the last picture of KIND written down, without its file's name.
last_picture() { grep "^$1 " "$2" | tail -1 | sed -E "s/^$1 //; s/ picture=[^ ]*//"; }
picture_of() { grep "^$1 " "$2" | tail -1 | sed -nE 's/.* picture=([^ ]*).*/\1/p'; }
# differing A B: the count of pixels that differ by more than a tenth, as ImageMagick's answer
# leads; ImageMagick 7 gives it with a fraction ("626.298"), which is rounded.
differing() {
  local answer
  answer=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1)
  answer=${answer%% *}
  if [[ "$answer" =~ ^[0-9]+(\.[0-9]+)?$ ]]; then LC_ALL=C printf '%.0f\n' "$answer"; else echo "$answer"; fi
}
# like_screen FOLDER PICTURE WxH: "as the screen" when PICTURE is the screenshot of the main
# window in FOLDER, scaled to WxH: up to a 25th of its pixels may differ at its own size (the
# fields' frames, drawn otherwise on the screen, and the focus, which a minimised window's
# picture does not show: 0.5 to 1.5 %; one upside down differs in 40 %), a tenth scaled (the
# scaling's own smoothing).
like_screen() {
  local screen=$1/screen.png picture=$1/$2 size=$3 limit=25 count total
  [ -f "$picture" ] || { echo "no picture (${2:-none written})"; return; }
  if [ "$size" != "$(identify -format %wx%h "$screen")" ]; then
    convert "$screen" -resize "$size!" "$1/screen-scaled.png"
    screen=$1/screen-scaled.png limit=10
  fi
  count=$(differing "$screen" "$picture")
  total=$(( ${size%x*} * ${size#*x} ))
  echo "$2: $count of $total pixels differ from the screen" >&2
  if [[ "$count" =~ ^[0-9]+$ ]] && [ "$count" -le $((total / limit)) ]; then
    echo "as the screen"
  else
    echo "$count of $total pixels differ"
  fi
}
nearer() {  # nearer PICTURE AFTER BEFORE: "after" when fewer of PICTURE's pixels differ from AFTER
  local after before
  after=$(differing "$1" "$2") before=$(differing "$1" "$3")
  [[ "$after$before" =~ ^[0-9]+$ ]] || { echo "not compared: $after / $before"; return; }
  [ "$after" -lt "$before" ] && echo after || echo "before ($after pixels differ from after, $before from before)"
}
settled() {  # settled LOG ENTRY: no invalidation of ENTRY for half a second
  local before after
  before=$(grep -c "^invalidate window=$2\$" "$1")
  sleep 0.5
  after=$(grep -c "^invalidate window=$2\$" "$1")
  echo "$after invalidations"
  [ "$before" == "$after" ]
}
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable' || { echo "not shown"; return 1; }; }
invalidated() {  # invalidated LOG ENTRY BEFORE: more than BEFORE invalidations of ENTRY
  local now
  now=$(grep -c "^invalidate window=$2\$" "$1")
  echo "$now invalidations"
  [ "$now" -gt "$3" ]
}
entry_pictures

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
