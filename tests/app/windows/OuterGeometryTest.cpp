#include "support/WaitFor.h"
#include "support/WindowsTestProgram.h"
#include "ui/OuterGeometry.h"

#include <QRect>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The outer frame, which the system draws, covers the place asked for once the window shows,
// as far as the toolkit knows the frame: the system's own rectangle may add borders that it
// does not draw.
TEST(OuterGeometry, TheFrameCoversThePlaceAsked)
{
    NEEDS_DISPLAY();
    TestApplication application;
    QWidget window;
    window.setWindowTitle(QStringLiteral("outer"));
    const QRect outer(120, 110, 420, 300);
    KeepOuterGeometry(&window, outer);
    window.show();
    ASSERT_TRUE(WaitFor([&] { return window.windowHandle()->isExposed(); })) << "the window never showed";
    EXPECT_EQ(window.frameGeometry(), outer);
    RECT frame{};
    GetWindowRect(Handle(&window), &frame);
    EXPECT_TRUE(QRect(QPoint(frame.left, frame.top), QPoint(frame.right - 1, frame.bottom - 1)).contains(outer));
}

}  // namespace
