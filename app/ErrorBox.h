#pragma once

#include <QMessageBox>

class QScrollArea;

// A message box with the stop icon and a single OK button whose text is shown exactly as
// given, never as markup, wrapped to fit the screen even where it has no blanks. A text too
// tall for the screen scrolls inside the box, which keeps its OK button on the screen.
// Ctrl+C puts its title and text on the clipboard.
class ErrorBox : public QMessageBox {
    Q_OBJECT
public:
    ErrorBox(const QString& title, const QString& text, QWidget* parent = nullptr);

    const QString& FullText() const { return text_; }

    // Whether the text scrolls inside the box.
    bool Scrolls() const { return scrollArea_ != nullptr; }

    bool event(QEvent* event) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void FitToScreen();

    QString text_;
    QScrollArea* scrollArea_ = nullptr;
};

// Breaks each run of `text` that has no line-break opportunity and is wider than `width`
// pixels in `font` into lines of at most that width, between graphemes; the rest is left for
// the box to wrap between words.
QString WrapToWidth(const QString& text, const QFont& font, int width);
