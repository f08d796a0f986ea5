#include "runtime/ArithmeticMode.h"
#include "support/HostileMode.h"
#include "support/WindowDisplay.h"
#include "runtime/Exceptions.h"
#include "ui/Cel_Farh.h"
#include "ui/FormOwner.h"
#include "ui/OuterGeometry.h"
#include "ui/Pointers.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>

namespace {

// Stands in for the application: records the errors handed to it and the requests to end.
class RecordingOwner : public FormOwner {
public:
    void Terminate() override { ++terminations; }
    void HandleException(const std::exception_ptr& error) override
    {
        std::unique_ptr<Exception> made;
        const Exception& e = AsException(error, made);
        reports.append(QString::fromStdString(e.ClassName()) + QStringLiteral(": ") +
                       QString::fromStdU16String(e.Message()));
    }

    QStringList reports;
    int terminations = 0;
};

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void countCommand_data();
    void countCommand();
    void startsWithAnEmptyVisibleResult();
    void typingHidesTheResultAndDeletingDoesNotShowIt();
    void pressingTwiceChangesNothing();
    void enterCountsOnlyOnTheButton();
    void tabFollowsTheOrderAndSkipsAHiddenResult();
    void keyboardFocusSelectsAllAndAClickPlacesTheCaret();
    void aPasteLongerThanTheToolkitsLimitStaysWhole();
    void exitAsksTheOwnerToTerminate();
    void countsTheSameAfterTheModeWasChangedBehindItsBack();
    void layout_data();
    void layout();
    void scrollsWhenTheClientAreaIsSmall();
    void exitPointerIsTheColumnResizeShape_data();
    void exitPointerIsTheColumnResizeShape();
    void screenReadersFindEveryControl_data();
    void screenReadersFindEveryControl();
    void screenReadersReadAFieldsTextAsOneRun();
    void screenReadersHearACountWithoutTheFocusMoving();
    void outerPlaceStaysOnTheAvailableArea_data();
    void outerPlaceStaysOnTheAvailableArea();
    void clientFillsTheOuterFrame_data();
    void clientFillsTheOuterFrame();
    void wholeFrameOnTheScreenAtEveryScale_data();
    void wholeFrameOnTheScreenAtEveryScale();

private:
    void Press(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    RecordingOwner owner_;
    std::unique_ptr<TForm1> form_;
};

void MainWindowTest::initTestCase()
{
    if (const QString missing = MissingWindowDisplay(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
}

void MainWindowTest::init()
{
    owner_ = RecordingOwner();
    form_ = std::make_unique<TForm1>(owner_);
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void MainWindowTest::cleanup()
{
    form_.reset();
}

void MainWindowTest::countCommand_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<bool>("rewritten");
    QTest::addColumn<QString>("result");
    QTest::addColumn<bool>("resultVisible");
    QTest::addColumn<QString>("report");

    const QString earlier = QStringLiteral("earlier");
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name); };
    auto invalid = [](const QString& text) {
        return QStringLiteral("EConvertError: '%1' is not a valid integer value").arg(text);
    };
    const QString overflow = QStringLiteral("EOverflow: Floating point overflow");

    row("empty") << "" << "1" << true << "1" << true << "";
    row("1 is not rewritten") << "1" << "1" << false << "1" << true << "";
    row("0 raised to 1") << "0" << "1" << true << "1" << true << "";
    row("-3 raised to 1") << "-3" << "1" << true << "1" << true << "";
    row("leading zeros") << "007" << "7" << true << "232" << true << "";
    row("leading blanks") << "  5" << "5" << true << "26" << true << "";
    row("plus sign") << "+5" << "5" << true << "26" << true << "";
    row("hexadecimal") << "$1F" << "31" << true << "3.66662405755025E18" << true << "";
    row("hexadecimal -1") << "$FFFFFFFF" << "1" << true << "1" << true << "";
    row("most negative") << "-2147483647" << "1" << true << "1" << true << "";
    for (const char* text : {"5x", "5 ", "- 5", "-$5", "0x1F", "1.5", "1e3", "+", "$", "   ", "2147483648",
                             "-2147483648", "99999999999", "<b>5</b>", "\xd9\xa5"})
        row(text) << text << text << false << earlier << false << invalid(QString::fromUtf8(text));
    row("overflow 1840") << "1840" << "1840" << false << earlier << false << overflow;
    row("overflow 2147483647") << "2147483647" << "2147483647" << false << earlier << false << overflow;
    row("overflow rewritten") << "01840" << "1840" << true << earlier << false << overflow;
    const QString longText(4066, u'x');
    row("4066 characters") << longText << longText << false << earlier << false
                           << "EConvertError: Format result longer than 4096 characters";
}

void MainWindowTest::countCommand()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(bool, rewritten);
    QFETCH(QString, result);
    QFETCH(bool, resultVisible);
    QFETCH(QString, report);

    form_->Edit3->setText(QStringLiteral("earlier"));
    form_->Edit1->setText(before);
    form_->Edit3->show();
    QSignalSpy changes(form_->Edit1, &QLineEdit::textChanged);

    Press(form_->Button1);

    QCOMPARE(form_->Edit1->text(), after);
    QCOMPARE(changes.count() > 0, rewritten);
    QCOMPARE(form_->Edit3->text(), result);
    QCOMPARE(!form_->Edit3->isHidden(), resultVisible);
    QCOMPARE(owner_.reports, report.isEmpty() ? QStringList() : QStringList{report});
}

void MainWindowTest::startsWithAnEmptyVisibleResult()
{
    QVERIFY(!form_->Edit3->isHidden());
    QCOMPARE(form_->Edit3->text(), QString());
    QCOMPARE(form_->Edit1->text(), QString());
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
    Press(form_->Button1);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("1"));
    QCOMPARE(form_->Edit3->text(), QStringLiteral("1"));
}

void MainWindowTest::typingHidesTheResultAndDeletingDoesNotShowIt()
{
    QTest::keyClicks(form_->Edit1, QStringLiteral("10"));
    Press(form_->Button1);
    QCOMPARE(form_->Edit3->text(), QStringLiteral("9496"));
    QVERIFY(!form_->Edit3->isHidden());

    form_->Edit1->setFocus(Qt::MouseFocusReason);
    form_->Edit1->end(false);
    QTest::keyClick(form_->Edit1, Qt::Key_5);
    QVERIFY(form_->Edit3->isHidden());
    QTest::keyClick(form_->Edit1, Qt::Key_Backspace);
    QCOMPARE(form_->Edit1->text(), QStringLiteral("10"));
    QVERIFY(form_->Edit3->isHidden());
    QCOMPARE(form_->Edit3->text(), QStringLiteral("9496"));  // hiding keeps the text

    form_->Edit3->show();
    form_->Edit3->setText(QStringLiteral("typed by the user"));
    form_->Edit1->undo();  // an undone change is a change too
    QVERIFY(form_->Edit3->isHidden());
    QCOMPARE(form_->Edit3->text(), QStringLiteral("typed by the user"));
}

void MainWindowTest::pressingTwiceChangesNothing()
{
    QTest::keyClicks(form_->Edit1, QStringLiteral("27"));
    Press(form_->Button1);
    QSignalSpy changes(form_->Edit1, &QLineEdit::textChanged);
    QSignalSpy resultChanges(form_->Edit3, &QLineEdit::textChanged);
    Press(form_->Button1);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(resultChanges.count(), 0);
    QCOMPARE(form_->Edit3->text(), QStringLiteral("3.02067674597555E15"));
    QVERIFY(!form_->Edit3->isHidden());
}

void MainWindowTest::enterCountsOnlyOnTheButton()
{
    QTest::keyClicks(form_->Edit1, QStringLiteral("4"));
    QTest::keyClick(form_->Edit1, Qt::Key_Return);
    QTest::keyClick(form_->Edit1, Qt::Key_Escape);
    QCOMPARE(form_->Edit3->text(), QString());
    QVERIFY(form_->Edit3->isHidden());

    struct Key {
        Qt::Key key;
        const char* text;
        const char* count;
    };
    for (const Key k : {Key{Qt::Key_Return, "4", "10"}, Key{Qt::Key_Enter, "5", "26"}, Key{Qt::Key_Space, "10", "9496"}}) {
        form_->Edit1->setText(QString::fromLatin1(k.text));
        form_->Button1->setFocus(Qt::TabFocusReason);
        QVERIFY2(form_->Button1->isDefault(), "the focused button shows the default look");
        QTest::keyClick(form_->Button1, k.key);
        QCOMPARE(form_->Edit3->text(), QString::fromLatin1(k.count));
    }
    form_->Button2->setFocus(Qt::TabFocusReason);
    QVERIFY(!form_->Button1->isDefault());
}

void MainWindowTest::tabFollowsTheOrderAndSkipsAHiddenResult()
{
    auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); return QApplication::focusWidget(); };
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
    QCOMPARE(tab(), form_->Button1);
    QCOMPARE(tab(), form_->Button2);
    QCOMPARE(tab(), form_->Edit3);
    QCOMPARE(tab(), form_->Edit1);
    QTest::keyClick(form_->Edit1, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form_->Edit3);

    form_->Edit1->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form_->Edit1, QStringLiteral("7"));  // hides Edit3
    QCOMPARE(tab(), form_->Button1);
    QCOMPARE(tab(), form_->Button2);
    QCOMPARE(tab(), form_->Edit1);

    Press(form_->Button1);
    QCOMPARE(QApplication::focusWidget(), form_->Button1);  // a click moves the focus to the button
}

void MainWindowTest::keyboardFocusSelectsAllAndAClickPlacesTheCaret()
{
    QTest::keyClicks(form_->Edit1, QStringLiteral("123"));
    form_->Button1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_->Button1, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
    QCOMPARE(form_->Edit1->selectedText(), QStringLiteral("123"));

    form_->Button1->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(form_->Edit1, Qt::LeftButton, {}, QPoint(5, 16));
    QCOMPARE(QApplication::focusWidget(), form_->Edit1);
    QCOMPARE(form_->Edit1->selectedText(), QString());
}

// The fields have no length limit of their own: a paste far longer than the toolkit's default
// limit of 32,767 characters stays whole, as copying it back shows.
void MainWindowTest::aPasteLongerThanTheToolkitsLimitStaysWhole()
{
    QString text;
    for (int i = 0; text.size() < 70000; ++i)
        text += QString::number(i) + u' ';
    text += QStringLiteral("end");
    for (QLineEdit* edit : {form_->Edit3, form_->Edit1}) {  // a change of Edit1 hides Edit3
        QApplication::clipboard()->setText(text);
        edit->setFocus(Qt::TabFocusReason);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QApplication::clipboard()->clear();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_C, Qt::ControlModifier);
        const QString copied = QApplication::clipboard()->text();
        QVERIFY2(copied == text, qPrintable(QStringLiteral("%1: %2 characters pasted, %3 copied back, ending in \"%4\"")
                                                .arg(edit->objectName()).arg(text.size()).arg(copied.size())
                                                .arg(copied.right(12))));
    }
}

void MainWindowTest::exitAsksTheOwnerToTerminate()
{
    Press(form_->Button2);
    QCOMPARE(owner_.terminations, 1);
    QVERIFY2(form_->isVisible(), "the window stays until the shutdown destroys it");
}

// As a library or a plug-in might.
void MainWindowTest::countsTheSameAfterTheModeWasChangedBehindItsBack()
{
    form_->Edit1->setText(QStringLiteral("1839"));
    LeaveAHostileFloatingPointMode();
    Press(form_->Button1);
    const QString afterHostileMode = form_->Edit3->text();
    form_->Edit1->setText(QStringLiteral("1840"));
    Press(form_->Button1);
    SetArithmeticMode();
    QCOMPARE(afterHostileMode, QStringLiteral("6.56220314366553E2620"));
    QCOMPARE(owner_.reports, QStringList{QStringLiteral("EOverflow: Floating point overflow")});
}

void MainWindowTest::layout_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("foreground");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("cursor");

    const QColor aqua(0, 255, 255), lime(0, 255, 0), red(255, 0, 0), black(0, 0, 0), none;
    auto row = [](const char* name) -> QTestData& { return QTest::newRow(name) << QString::fromLatin1(name); };
    row("Label4") << QRect(192, 16, 121, 24) << "Quindelmar" << aqua << black << 19 << true << int(Qt::ArrowCursor);
    row("Label5") << QRect(56, 136, 28, 24) << "N=" << lime << red << 19 << true << int(Qt::ArrowCursor);
    row("Label2") << QRect(16, 168, 147, 24) << QStringLiteral("N\u00B0 Zizovuzazar =") << aqua << red << 19 << true
                  << int(Qt::ArrowCursor);
    row("Label3") << QRect(104, 48, 335, 24) << "NUMERRO Permutazioni involutorie" << aqua << red << 19 << true
                  << int(Qt::ArrowCursor);
    row("Label6") << QRect(96, 80, 307, 24) << "    di un insieme A di N elementi " << aqua << red << 19 << true
                  << int(Qt::ArrowCursor);
    row("Edit1") << QRect(88, 128, 65, 32) << "" << lime << red << 19 << true << int(Qt::IBeamCursor);
    row("Button1") << QRect(176, 120, 113, 33) << "CONTEGGIA" << none << black << 16 << true << int(Qt::WhatsThisCursor);
    row("Button2") << QRect(40, 232, 73, 25) << "Esci" << none << black << 19 << false << int(Qt::BitmapCursor);
    row("Edit3") << QRect(168, 160, 249, 32) << "" << aqua << red << 19 << true << int(Qt::IBeamCursor);
}

void MainWindowTest::layout()
{
    QFETCH(QString, control);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QColor, background);
    QFETCH(QColor, foreground);
    QFETCH(int, pixels);
    QFETCH(bool, bold);
    QFETCH(int, cursor);

    auto* widget = form_->findChild<QWidget*>(control);
    QVERIFY(widget != nullptr);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->font().family(), QStringLiteral("Liberation Sans"));
    // The face drawn, not only the one asked for: without it a fallback face draws the captions.
    QCOMPARE(QFontInfo(widget->font()).family(), QStringLiteral("Liberation Sans"));
    QCOMPARE(widget->font().pixelSize(), pixels);
    QCOMPARE(widget->font().bold(), bold);
    QCOMPARE(int(widget->cursor().shape()), cursor);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        QCOMPARE(label->text(), caption);
        QVERIFY(label->autoFillBackground());
        QCOMPARE(label->palette().color(QPalette::Window), background);
        QCOMPARE(label->palette().color(QPalette::WindowText), foreground);
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignTop);
        QVERIFY2(QFontMetrics(label->font()).horizontalAdvance(caption) <= geometry.width(), "caption fits its box");
    } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QCOMPARE(edit->palette().color(QPalette::Base), background);
        QCOMPARE(edit->palette().color(QPalette::Text), foreground);
    } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QCOMPARE(button->text(), caption);
        QCOMPARE(button->palette().color(QPalette::ButtonText), foreground);
    }
}

void MainWindowTest::scrollsWhenTheClientAreaIsSmall()
{
    auto* area = form_->findChild<QScrollArea*>(QStringLiteral("ClientArea"));
    QVERIFY(area != nullptr);
    form_->resize(500, 400);
    // (QTest::qWaitFor rather than QTRY_VERIFY, whose expansion narrows a duration on newer Qt.)
    QVERIFY(QTest::qWaitFor([&] { return !area->horizontalScrollBar()->isVisible(); }));
    QVERIFY(!area->verticalScrollBar()->isVisible());
    form_->resize(300, 200);
    QVERIFY(QTest::qWaitFor([&] { return area->horizontalScrollBar()->isVisible(); }));
    QVERIFY(area->verticalScrollBar()->isVisible());
    QCOMPARE(area->horizontalScrollBar()->singleStep(), 8);
    QCOMPARE(area->verticalScrollBar()->singleStep(), 8);
    const QPoint before = form_->Label3->mapTo(form_.get(), QPoint());
    area->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(form_->Label3->mapTo(form_.get(), QPoint()), before - QPoint(8, 0));
}

void MainWindowTest::screenReadersFindEveryControl_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    auto row = [](const char* control, QAccessible::Role role, const QString& name) {
        QTest::newRow(control) << QString::fromLatin1(control) << int(role) << name;
    };
    row("Edit1", QAccessible::EditableText, QStringLiteral("N="));
    row("Edit3", QAccessible::EditableText, QStringLiteral("Numero di Zizovuzazar"));
    row("Button1", QAccessible::Button, QStringLiteral("CONTEGGIA"));
    row("Button2", QAccessible::Button, QStringLiteral("Esci"));
    row("Label4", QAccessible::StaticText, QStringLiteral("Quindelmar"));
    row("Label3", QAccessible::StaticText, QStringLiteral("NUMERRO Permutazioni involutorie"));
    row("Label6", QAccessible::StaticText, QStringLiteral("    di un insieme A di N elementi "));
}

// Through Qt's accessibility interface, as a screen reader reads the window.
void MainWindowTest::screenReadersFindEveryControl()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(form_->findChild<QWidget*>(control));
    QVERIFY(accessible != nullptr);
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

// A screen reader builds the spoken line from the text's attribute runs: one run over the
// whole text, from any offset in it, or the reader drops characters.
void MainWindowTest::screenReadersReadAFieldsTextAsOneRun()
{
    form_->Edit1->setText(QStringLiteral("10"));
    Press(form_->Button1);
    for (QLineEdit* field : {form_->Edit1, form_->Edit3}) {
        QAccessibleTextInterface* text = QAccessible::queryAccessibleInterface(field)->textInterface();
        QVERIFY(text != nullptr);
        const int count = text->characterCount();
        QCOMPARE(text->text(0, count), field->text());
        for (int offset = 0; offset <= count; ++offset) {
            int start = -2, end = -2;
            text->attributes(offset, &start, &end);
            QCOMPARE(start, 0);
            QCOMPARE(end, count);
        }
        QCOMPARE(QAccessible::queryAccessibleInterface(field)->text(QAccessible::Value), field->text());
        // Each character's place on screen lies in the field, left to right, and leads back to
        // the character (what a reader shows under the mouse or on a braille line).
        const QRect bounds(field->mapToGlobal(QPoint(0, 0)), field->size());
        int left = std::numeric_limits<int>::min();
        for (int offset = 0; offset < count; ++offset) {
            const QRect place = text->characterRect(offset);
            QVERIFY2(bounds.contains(place), qPrintable(QString::number(offset)));
            QVERIFY(place.left() > left);
            left = place.left();
            QCOMPARE(text->offsetAtPoint(place.center()), offset);
        }
        QCOMPARE(text->characterRect(count), QRect());
    }
}

// With the focus on the count button, each count shows a notification for screen readers,
// named after the result field and holding the count, which the next change of the input
// hides, and which a failed count does not show; the focus stays. Its widget never shows.
void MainWindowTest::screenReadersHearACountWithoutTheFocusMoving()
{
    QWidget* notification = form_->findChild<QWidget*>(QStringLiteral("ResultAnnouncement"));
    QVERIFY(notification != nullptr);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(notification);
    QCOMPARE(int(accessible->role()), int(QAccessible::Notification));
    QVERIFY(accessible->state().invisible);  // nothing to tell at the start, with the result empty
    auto widgetUnseen = [&] {
        QVERIFY(notification->isHidden());
        QCOMPARE(notification->size(), QSize(0, 0));
    };
    widgetUnseen();

    form_->Button1->setFocus();
    form_->Edit1->setText(QStringLiteral("10"));
    QTest::keyClick(form_->Button1, Qt::Key_Space);
    QVERIFY(!accessible->state().invisible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Numero di Zizovuzazar = 9496"));
    QCOMPARE(QApplication::focusWidget(), form_->Button1);
    QCOMPARE(int(QAccessible::queryAccessibleInterface(form_->Edit3)->role()), int(QAccessible::EditableText));
    widgetUnseen();

    form_->Edit1->setText(QStringLiteral("5"));
    QVERIFY(accessible->state().invisible);
    QTest::keyClick(form_->Button1, Qt::Key_Space);
    QVERIFY(!accessible->state().invisible);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Numero di Zizovuzazar = 26"));

    form_->Edit1->setText(QStringLiteral("abc"));
    QTest::keyClick(form_->Button1, Qt::Key_Space);
    QCOMPARE(owner_.reports.size(), 1);
    QVERIFY(accessible->state().invisible);
}

void MainWindowTest::exitPointerIsTheColumnResizeShape_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("24 px") << 24 << 1.0;
    QTest::newRow("32 px") << 32 << 1.0;
    QTest::newRow("48 px") << 48 << 1.0;
    QTest::newRow("24 px at twice the scale") << 24 << 2.0;
}

void MainWindowTest::exitPointerIsTheColumnResizeShape()
{
    QFETCH(int, size);
    QFETCH(qreal, ratio);
    const QCursor pointer = HSplitCursor(size, ratio);
    const QImage image = pointer.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const int side = image.width();
    QCOMPARE(side, int(size * ratio));
    QCOMPARE(pointer.hotSpot(), QPoint(size / 2, size / 2));
    // Symmetric about both axes through its centre (compared pixel by pixel: the toolkit's
    // mirroring call changed its name between the releases this builds with).
    const auto symmetric = [&image](bool acrossX) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != (acrossX ? image.pixel(image.width() - 1 - x, y)
                                                  : image.pixel(x, image.height() - 1 - y)))
                    return false;
        return true;
    };
    QVERIFY(symmetric(true));
    QVERIFY(symmetric(false));

    auto colour = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        return qAlpha(pixel) == 0 ? 't' : pixel == qRgb(0, 0, 0) ? 'k' : pixel == qRgb(255, 255, 255) ? 'w' : '?';
    };
    QString row;  // the middle row, from left to right
    for (int x = 0; x < side; ++x)
        row += QChar::fromLatin1(colour(x, side / 2));
    // Arrowhead, shaft and bar, the gap between the bars, then bar, shaft and arrowhead, outlined.
    QVERIFY2(QRegularExpression(QStringLiteral("^t*w+k{%1,}w+t*w+k{%1,}w+t*$").arg(side / 3)).match(row).hasMatch(), qPrintable(row));
    QString column;  // down through the left bar
    const int bar = side / 2 - 2 * std::max(1, side / 24);
    for (int y = 0; y < side; ++y)
        column += QChar::fromLatin1(colour(bar, y));
    QVERIFY2(QRegularExpression(QStringLiteral("^t+w+k{%1,}w+t+$").arg(side / 2)).match(column).hasMatch(),
             qPrintable(column));
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            QVERIFY(colour(x, y) != '?');
            if (colour(x, y) != 'k')
                continue;
            for (const QPoint next : {QPoint(x - 1, y), QPoint(x + 1, y), QPoint(x, y - 1), QPoint(x, y + 1)})
                QVERIFY2(colour(next.x(), next.y()) != 't', "black is outlined in white");
        }
    }
    QCOMPARE(form_->Button2->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(form_->Button2->cursor().hotSpot(), QPoint(DesktopCursorSize() / 2, DesktopCursorSize() / 2));
}

void MainWindowTest::outerPlaceStaysOnTheAvailableArea_data()
{
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("placed");

    const QPoint designed(89, 200);
    // Screens in logical pixels: their size divided by the scale.
    QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << designed;
    QTest::newRow("exactly large enough") << QRect(0, 0, 581, 526) << designed;
    QTest::newRow("1024x768 with a panel above") << QRect(0, 27, 1024, 741) << designed;
    QTest::newRow("1366x768 at 150%") << QRect(0, 0, 910, 512) << QPoint(89, 186);
    QTest::newRow("1024x768 at 200%") << QRect(0, 0, 512, 384) << QPoint(20, 58);
    QTest::newRow("one pixel short on the right") << QRect(0, 0, 580, 768) << QPoint(88, 200);
    QTest::newRow("a panel at the left, wider than the place") << QRect(100, 0, 924, 768) << QPoint(100, 200);
    QTest::newRow("a second screen to the right") << QRect(1024, 0, 1280, 1024) << QPoint(1024, 200);
    QTest::newRow("smaller than the window") << QRect(0, 24, 341, 232) << QPoint(0, 24);
}

void MainWindowTest::outerPlaceStaysOnTheAvailableArea()
{
    QFETCH(QRect, available);
    QFETCH(QPoint, placed);

    const QRect outer(89, 200, 492, 326);
    QCOMPARE(PlaceWithin(outer, available), QRect(placed, outer.size()));
}

void MainWindowTest::clientFillsTheOuterFrame_data()
{
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("client");

    QTest::newRow("no window manager") << QMargins() << QRect(89, 200, 492, 326);
    QTest::newRow("title bar only") << QMargins(0, 37, 0, 0) << QRect(89, 237, 492, 289);
    QTest::newRow("frame on every side") << QMargins(5, 29, 5, 5) << QRect(94, 229, 482, 292);
    QTest::newRow("a frame larger than the window") << QMargins(300, 200, 300, 200) << QRect(389, 400, 1, 1);
}

void MainWindowTest::clientFillsTheOuterFrame()
{
    QFETCH(QMargins, frame);
    QFETCH(QRect, client);

    QCOMPARE(ClientWithin(QRect(89, 200, 492, 326), frame), client);
}

void MainWindowTest::wholeFrameOnTheScreenAtEveryScale_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("outer");

    // In device pixels: the screen, the frame's extents as a window manager gives them, and the
    // outer frame that comes of the designed place (the figures under xfwm4 of 5, 29, 5, 5).
    const QMargins xfwm4(5, 29, 5, 5);
    QTest::newRow("1366x768 at 1.25") << QSize(1366, 768) << 1.25 << xfwm4 << QRect(111, 250, 615, 408);
    QTest::newRow("1366x768 at 1.5") << QSize(1366, 768) << 1.5 << xfwm4 << QRect(135, 279, 736, 489);
    QTest::newRow("1366x768 at 1.75") << QSize(1366, 768) << 1.75 << xfwm4 << QRect(156, 197, 861, 570);
    QTest::newRow("1024x768 at 2") << QSize(1024, 768) << 2.0 << xfwm4 << QRect(41, 117, 982, 650);
    QTest::newRow("1024x768 at 1") << QSize(1024, 768) << 1.0 << xfwm4 << QRect(89, 200, 492, 326);
    QTest::newRow("1024x768 at 1.5, no frame") << QSize(1024, 768) << 1.5 << QMargins() << QRect(134, 279, 738, 489);
    QTest::newRow("1280x720 at 1.75, a thick frame") << QSize(1280, 720) << 1.75 << QMargins(7, 41, 7, 7)
                                                      << QRect(156, 148, 861, 570);
    QTest::newRow("1920x1080 at 1.25") << QSize(1920, 1080) << 1.25 << xfwm4 << QRect(111, 250, 615, 408);
}

// The toolkit's way to device pixels, applied to the rules' logical results: the screen's size
// rounded from the device's, and the client's place and size rounded each alone.
void MainWindowTest::wholeFrameOnTheScreenAtEveryScale()
{
    QFETCH(QSize, screen);
    QFETCH(qreal, scale);
    QFETCH(QMargins, frame);
    QFETCH(QRect, outer);

    const QRect available(QPoint(), (QSizeF(screen) / scale).toSize());
    const QRect placed = PlaceWithin(QRect(89, 200, 492, 326), WholeOnDevice(available, scale));
    const QRect client = ClientOnDevice(placed, frame, scale);
    const QRect device = QRect(qRound(client.x() * scale), qRound(client.y() * scale), qRound(client.width() * scale),
                               qRound(client.height() * scale)) +
                         frame;
    QVERIFY2(QRect(QPoint(), screen).contains(device),
             qPrintable(QStringLiteral("%1,%2 %3x%4 on the screen")
                            .arg(device.x()).arg(device.y()).arg(device.width()).arg(device.height())));
    QCOMPARE(device, outer);
}

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
