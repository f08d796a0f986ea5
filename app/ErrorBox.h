#pragma once

#include <QMessageBox>

// A message box with the stop icon and a single OK button whose text is shown exactly as
// given, never as markup, wrapped to fit the screen even where it has no blanks.
// Ctrl+C puts its title and text on the clipboard.
class ErrorBox : public QMessageBox {
    Q_OBJECT
public:
    ErrorBox(const QString& title, const QString& text, QWidget* parent = nullptr);

    const QString& FullText() const { return text_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString text_;
};

// Breaks each run of `text` that has no line-break opportunity and is wider than `width`
// pixels in `font` into lines of at most that width, between graphemes; the rest is left for
// the box to wrap between words.
QString WrapToWidth(const QString& text, const QFont& font, int width);
