#pragma once

#include <QLineEdit>
#include <QPushButton>

class QLabel;
class QWidget;

// An edit field: no length limit of its own; keyboard focus (Tab, Shift+Tab, the window's
// first activation) selects the whole text, a click only places the caret.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    bool focusedBefore_ = false;
};

// A push button that, while it has the focus, shows the default-button look and is pressed
// by Enter as well as by Space, as buttons of a form are outside a dialog.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// Control rules the handlers rely on: an identical text or visibility changes nothing and
// fires nothing; a new text fires the field's change event before the setter returns.
void SetText(QLineEdit* edit, const QString& text);
void SetVisible(QWidget* control, bool visible);

// Narrows the letter spacing of a label's font just enough for its caption to fit its box,
// where the face at hand is a little wider than the one the layout was made with.
void FitCaptionToBox(QLabel* label);
