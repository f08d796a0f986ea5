"""The end-to-end tests' driver: what every driver of the real program shares.

- tally: the checks, their failures and skips, and the closing line;
- waits: the one bounded wait, which says what it waited for when it gives up;
- processes: the processes a test starts, each ended by its PID, and a home of the test's own;
- x11: an X server of the test's own, a window manager on it, and the one reader of what the
  window manager does to a window and of what the server holds of it (properties, pixels);
- accessible: the program's controls found by their accessible names, on X11 and Wayland alike;
- x11input: real key presses, clicks at controls found by name (or at form.POINTS under Wine),
  and the clipboard, on X11;
- wayland: a Wayland compositor of the driver's own (weston, KWin, sway, each a row of a
  table), the one reader of its view per compositor, and the program's Wayland trace read back;
- form: the form's controls by name, and the one place where coordinates stand in for names
  (where no accessibility reaches); the titles, the error box's copied text, hostile inputs;
- x11program: the program on X11 as a user drives it: counts, results, error boxes, its end;
- look: a window's icon, pointer, size and button hints, colours, contrast and caret, judged
  from what the X11 reader reads;
- xsettings: the desktop's resolution as a settings daemon publishes it on X11;
- wine: a Wine prefix of the driver's own, its programs run under a locale, and its server
  ended with the folder it leaves in /tmp;
- gnome: a GNOME session of the driver's own, and the one reader of GNOME Shell's view (its
  windows, monitors, keyboard and screenshots, over D-Bus).

Drivers import it with tests/support on sys.path (see support_path)."""
