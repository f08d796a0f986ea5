#pragma once

class QString;
class QWidget;

// The task bar labels a window's entry by its icon name: the application's title there, while
// the window's caption stays its own. Sets both the toolkit's icon text and, on X11, the
// ICCCM icon name that the toolkit leaves unset. Creates the native window if needed.
void ShowTitleInTaskBar(QWidget& window, const QString& title);

// A window of the program's that has no entry of its own in the task bar or the pager: the
// error box, which belongs to the main window. Set on X11 each time the window is about to
// show, as the extended hints ask of a window not yet mapped; the toolkit keeps the states it
// does not manage itself. Makes no native window before the toolkit does.
void KeepOutOfTaskBar(QWidget& window);
