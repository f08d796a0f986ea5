#pragma once

// The form's two control classes as plain Qt controls: the form-only window has the form's
// widgets, and nothing of the program's behaviour behind them.
#include <QLineEdit>
#include <QPushButton>

class TEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;
};

class TButton : public QPushButton {
public:
    using QPushButton::QPushButton;
};
