#pragma once

#include "ui/Controls.h"
#include "ui_Cel_Farh.h"

#include <QWidget>

class FormOwner;

// The main window: the form description gives its controls (Edit1, Edit3, Button1,
// Button2, Label2 ... Label6) as members; the three handlers are bound to their events.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    explicit TForm1(FormOwner& owner, QWidget* parent = nullptr);

    // The count command: reads N from Edit1, writes it back normalised, shows its count in Edit3.
    void Button1Click(QObject* sender);
    // The exit command.
    void Button2Click(QObject* sender);
    // Any change of Edit1's text hides the result until the next count.
    void Edit1Change(QObject* sender);

private:
    template <class Handler>
    void Dispatch(Handler handler);

    FormOwner& owner_;
};

// The single instance, set before its construction runs.
extern TForm1* Form1;
