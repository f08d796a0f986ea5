#include "app/IdleCaret.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleHints>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace {

using namespace std::chrono_literals;

bool WaitFor(const std::function<bool()>& condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Whether the caret is drawn: a dark pixel where the empty field's caret stands.
bool CaretShown(QLineEdit& field)
{
    const QImage image = field.grab().toImage();
    const QRect caret = field.inputMethodQuery(Qt::ImCursorRectangle).toRect().intersected(image.rect());
    for (int y = caret.top(); y <= caret.bottom(); ++y)
        for (int x = caret.left(); x <= caret.right() + 1; ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

// The caret stops once nothing has been typed or clicked for the rest time, shown in its field
// through what would have been several blinks; the next key press has it blink again at the
// desktop's rate.
TEST(IdleCaret, StopsShownWhenIdleAndBlinksAgainOnInput)
{
    int argc = 1;
    char name[] = "frame_tests";
    char* argv[] = {name, nullptr};
    QApplication application(argc, argv);
    const int desktopRate = QGuiApplication::styleHints()->cursorFlashTime();
    ASSERT_GT(desktopRate, 0);
    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    ASSERT_TRUE(WaitFor([&] { return field.hasFocus(); }));

    const IdleCaret caret(&application, 300ms);
    EXPECT_FALSE(caret.Resting());
    ASSERT_TRUE(WaitFor([&] { return caret.Resting(); }));
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);
    for (int look = 0; look < 4; ++look) {
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < desktopRate / 4)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(CaretShown(field)) << "look " << look;
    }

    QKeyEvent press(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QApplication::sendEvent(&field, &press);
    EXPECT_FALSE(caret.Resting());
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), desktopRate);
    EXPECT_EQ(field.text().toStdString(), "5");
    // And it rests again after the next spell without input.
    EXPECT_TRUE(WaitFor([&] { return caret.Resting(); }));
}

}  // namespace
