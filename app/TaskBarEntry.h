#pragma once

class QString;
class QWidget;

// The task bar shows the application's title, while the window's caption stays its own. On
// Linux the task bar labels a window's entry by its icon name: this sets both the toolkit's icon
// text and, on X11, the ICCCM icon name that the toolkit leaves unset. On Windows the entry is an
// application window's of its own, titled so, which owns `window`; it goes with `window`.
// Creates the native window if needed.
void ShowTitleInTaskBar(QWidget& window, const QString& title);

// A window of the program's that has no entry of its own in the task bar or the pager: the
// error box, which belongs to the main window. Set on X11 each time the window is about to
// show, as the extended hints ask of a window not yet mapped; the toolkit keeps the states it
// does not manage itself. On Windows an owned window has no entry: one without an owner is
// given the application window. Makes no native window before the toolkit does.
void KeepOutOfTaskBar(QWidget& window);
