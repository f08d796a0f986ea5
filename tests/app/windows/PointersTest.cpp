#include "ui/Pointers.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

// The program's own column-resize pointer over "Esci" is as large as the system's pointers, as
// its standard arrow shows (in a process that scales nothing, at 96 pixels per inch).
TEST(Pointers, TheColumnResizePointerIsAsLargeAsTheSystemsArrow)
{
    ICONINFO arrow{};
    ASSERT_TRUE(GetIconInfo(LoadCursorW(nullptr, IDC_ARROW), &arrow)) << "no arrow pointer from the system";
    BITMAP mask{};
    const bool read = GetObjectW(arrow.hbmMask, sizeof mask, &mask) != 0;
    DeleteObject(arrow.hbmMask);
    if (arrow.hbmColor != nullptr)
        DeleteObject(arrow.hbmColor);
    ASSERT_TRUE(read) << "the arrow pointer's mask could not be read";
    EXPECT_EQ(DesktopCursorSize(), mask.bmWidth);
}

}  // namespace
