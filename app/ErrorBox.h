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

// Breaks `text` into lines no wider than `width` pixels in `font`, between characters
// where a line has no blank to break at.
QString WrapToWidth(const QString& text, const QFont& font, int width);
