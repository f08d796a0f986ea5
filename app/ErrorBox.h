#pragma once

#include <QMessageBox>

class QLabel;
class QScrollArea;

// Shows an error box over `owner` (or over no window) and returns once it has closed: the
// count's errors and the failure reports alike. The owner may be destroyed while the box
// shows, as the end of a session does with the main window; the box then goes with it.
void ShowErrorBox(const QString& title, const QString& text, QWidget* owner = nullptr);

// A message box with the stop icon and a single OK button whose text is shown exactly as
// given, never as markup, wrapped to fit the screen even where it has no blanks. A text too
// tall for the screen scrolls inside the box, which keeps its OK button on the screen.
// Ctrl+C puts its title and text on the clipboard.
class ErrorBox : public QMessageBox {
    Q_OBJECT
public:
    ErrorBox(const QString& title, const QString& text, QWidget* parent = nullptr);

    const QString& FullText() const { return text_; }

    // The label that shows the text; null only if the message box has none.
    QLabel* TextLabel() const { return label_; }

    // Whether the text scrolls inside the box.
    bool Scrolls() const { return scrollArea_ != nullptr; }

    bool event(QEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void ScrollTextTallerThanTheScreen();
    void FitToScreen();
    void CopyToClipboard() const;

    QString text_;
    QLabel* label_ = nullptr;
    QScrollArea* scrollArea_ = nullptr;
};

// Breaks each run of `text` that has no line-break opportunity and is wider than `width`
// pixels in `font` into lines of at most that width, between graphemes; the rest is left for
// the box to wrap between words.
QString WrapToWidth(const QString& text, const QFont& font, int width);
