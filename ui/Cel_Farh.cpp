#include "ui/Cel_Farh.h"

#include "counting/CountText.h"
#include "counting/InvolutionCount.h"
#include "runtime/Conversions.h"
#include "ui/AccessibleInterfaces.h"
#include "ui/FormFont.h"
#include "ui/FormOwner.h"
#include "ui/OuterGeometry.h"
#include "ui/Pointers.h"
#include "ui/ResultAnnouncement.h"

#include <QFont>
#include <QPalette>
#include <QScrollBar>

TForm1* Form1 = nullptr;

namespace {

// Pixels that one click on a scroll arrow moves the controls.
constexpr int ScrollStep = 8;

// Outer frame of the window: top-left corner and size including the window manager's frame.
constexpr QRect OuterFrame(89, 200, 492, 326);

// The layout was made for character heights in pixels, which a form description cannot give.
void SetPixelFont(QWidget* control, int pixels, bool bold)
{
    QFont font(FormFontFamily());
    font.setPixelSize(pixels);
    font.setBold(bold);
    control->setFont(font);
}

// The light system colours that the form's fixed colours were chosen against: button face,
// window, window text and button text stay so under a dark desktop theme, where black
// captions on a dark face could not be read.
QPalette ClassicPalette()
{
    const QColor face(0xF0, 0xF0, 0xF0);
    return QPalette(face, face);
}

}  // namespace

TForm1::TForm1(FormOwner& owner, QWidget* parent) : QWidget(parent), owner_(owner)
{
    UseAccessibleInterfaces();
    setupUi(this);
    for (QWidget* control : std::initializer_list<QWidget*>{Label4, Label5, Label2, Label3, Label6, Edit1, Edit3})
        SetPixelFont(control, 19, true);
    SetPixelFont(Button1, 16, true);
    SetPixelFont(Button2, 19, false);
    setPalette(ClassicPalette());  // the controls' own colours from the form description stay
    Button2->setCursor(HSplitCursor(DesktopCursorSize(), devicePixelRatioF()));
    for (QLabel* label : {Label4, Label5, Label2, Label3, Label6})
        FitCaptionToBox(label);
    ClientArea->horizontalScrollBar()->setSingleStep(ScrollStep);
    ClientArea->verticalScrollBar()->setSingleStep(ScrollStep);
    KeepOuterGeometry(this, OuterFrame);
    new ResultAnnouncement(Edit3, this);  // a child of the form, which owns it

    connect(Button1, &QPushButton::clicked, this, [this] { Dispatch([this] { Button1Click(Button1); }); });
    connect(Button2, &QPushButton::clicked, this, [this] { Dispatch([this] { Button2Click(Button2); }); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Dispatch([this] { Edit1Change(Edit1); }); });
}

template <class Handler>
void TForm1::Dispatch(Handler handler)
{
    try {
        handler();
    } catch (...) {
        owner_.HandleException(std::current_exception());
    }
}

void TForm1::Button1Click(QObject*)
{
    // The result stays hidden until this count has succeeded: an earlier count must never
    // stand beside an input that was rejected or overflowed.
    SetVisible(Edit3, false);
    if (Edit1->text().isEmpty())
        SetText(Edit1, QStringLiteral("1"));  // fires Edit1Change
    std::int32_t n = StrToInt(Edit1->text().toStdU16String());
    if (n < 1)
        n = 1;
    SetText(Edit1, QString::fromStdU16String(IntToStr(n)));
    const Extended count = InvolutionCount(n);
    SetText(Edit3, QString::fromStdU16String(CountText(count)));
    SetVisible(Edit3, true);
}

void TForm1::Button2Click(QObject*)
{
    owner_.Terminate();
}

void TForm1::Edit1Change(QObject*)
{
    SetVisible(Edit3, false);
}
