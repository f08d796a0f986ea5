#include "app/ApplicationTitle.h"
#include "app/ExecutablePath.h"
#include "app/Program.h"
#include "support/WaitFor.h"
#include "support/WindowsTestProgram.h"
#include "ui/Cel_Farh.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace {

struct Entry {
    HWND window;
    std::wstring text;
};

// The windows of this process that the task bar shows: visible top-level windows with the
// application-window style, or without an owner and not tool windows.
std::vector<Entry> TaskBarEntries()
{
    std::vector<Entry> entries;
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
            const bool entry = (extended & WS_EX_APPWINDOW) != 0 ||
                               (GetWindow(window, GW_OWNER) == nullptr && (extended & WS_EX_TOOLWINDOW) == 0);
            if (process == GetCurrentProcessId() && IsWindowVisible(window) && entry) {
                wchar_t text[256] = L"";
                GetWindowTextW(window, text, 256);
                reinterpret_cast<std::vector<Entry>*>(list)->push_back({window, text});
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&entries));
    return entries;
}

// One entry, titled with the application's title, of no size, owning the main window; its
// window menu offers Restore, Minimize and Close; minimising the main window minimises it.
TEST(TaskBarEntry, IsTheApplicationWindowThatOwnsTheMainWindow)
{
    NEEDS_DISPLAY();
    std::vector<Entry> entries;
    HWND owner = nullptr;
    RECT place{};
    bool menuAsked = false, minimised = false, mainHidden = false, restored = false, mainBack = false;
    const int code = RunProgramWith([&](StartupStep step) {
        if (step != StartupStep::Run)
            return;
        QTimer::singleShot(0, [&] {
            const HWND main = Handle(Form1);
            entries = TaskBarEntries();
            owner = GetWindow(main, GW_OWNER);
            if (entries.size() == 1) {
                const HWND entry = entries.front().window;
                GetWindowRect(entry, &place);
                const HMENU menu = GetSystemMenu(entry, FALSE);
                menuAsked = GetMenuState(menu, SC_MOVE, MF_BYCOMMAND) == UINT(-1) &&
                            GetMenuState(menu, SC_SIZE, MF_BYCOMMAND) == UINT(-1) &&
                            GetMenuState(menu, SC_MAXIMIZE, MF_BYCOMMAND) == UINT(-1) &&
                            GetMenuState(menu, SC_RESTORE, MF_BYCOMMAND) != UINT(-1) &&
                            GetMenuState(menu, SC_MINIMIZE, MF_BYCOMMAND) != UINT(-1) &&
                            GetMenuState(menu, SC_CLOSE, MF_BYCOMMAND) != UINT(-1);
                // Under Wine the window manager's answer comes through the loop.
                SendMessageW(main, WM_SYSCOMMAND, SC_MINIMIZE, 0);
                minimised = WaitFor([&] { return IsIconic(entry) != FALSE; });
                mainHidden = WaitFor([&] { return IsWindowVisible(main) == FALSE; });
                SendMessageW(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
                restored = WaitFor([&] { return IsIconic(entry) == FALSE; });
                mainBack = WaitFor([&] { return IsWindowVisible(main) != FALSE; });
            }
            QCoreApplication::exit(0);
        });
    });
    EXPECT_EQ(code, 0);
    ASSERT_EQ(entries.size(), 1u) << "entries in the task bar";
    EXPECT_EQ(QString::fromStdWString(entries.front().text).toStdString(), ApplicationTitle(ExecutablePath()).toStdString());
    EXPECT_EQ(owner, entries.front().window) << "the main window's owner";
    EXPECT_EQ(place.right - place.left, 0);
    EXPECT_EQ(place.bottom - place.top, 0);
    EXPECT_TRUE(menuAsked) << "the entry's window menu: Restore, Minimize and Close alone";
    EXPECT_TRUE(minimised) << "the entry minimised with the main window";
    EXPECT_TRUE(mainHidden) << "the main window hidden with the entry";
    EXPECT_TRUE(restored) << "the entry restored";
    EXPECT_TRUE(mainBack) << "the main window back with the entry";
}

// Close on the task-bar entry ends the program through the main window's close.
TEST(TaskBarEntry, ClosesTheProgram)
{
    NEEDS_DISPLAY();
    bool shutDown = false;
    const int code = RunProgramWith([&](StartupStep step) {
        if (step == StartupStep::Run) {
            QTimer::singleShot(0, [] {
                const std::vector<Entry> entries = TaskBarEntries();
                if (entries.size() == 1)
                    PostMessageW(entries.front().window, WM_SYSCOMMAND, SC_CLOSE, 0);
                QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });  // bounded
            });
        }
        if (step == StartupStep::Shutdown)
            shutDown = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shutDown);
}

}  // namespace
