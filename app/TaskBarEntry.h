#pragma once

class QString;
class QWidget;

// The task bar labels a window's entry by its icon name: the application's title there, while
// the window's caption stays its own. Sets both the toolkit's icon text and, on X11, the
// ICCCM icon name that the toolkit leaves unset. Creates the native window if needed.
void ShowTitleInTaskBar(QWidget& window, const QString& title);
