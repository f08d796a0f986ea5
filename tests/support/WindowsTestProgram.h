#pragma once

// What the frame's Windows tests share: the display their windows need, the toolkit up for a
// test's own windows, the program run with a probe, and a widget's window handle.
#include "app/Program.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <windows.h>

// Windows always has its display; under Wine the windows need an X display of the test's.
inline bool HasDisplay()
{
    const bool underWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    return !underWine || GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) > 0;
}

#define NEEDS_DISPLAY()                                                            \
    if (!HasDisplay())                                                             \
    GTEST_SKIP() << "no X display for Wine's windows: DISPLAY is not set"

// The command line the tests give the toolkit, which keeps argc and argv by reference: they
// live as long as the application they are given to.
struct Arguments {
    int argc = 1;
    char name[12] = "frame_tests";
    char* argv[2] = {name, nullptr};
};

// The toolkit up for windows of the test's own, on that command line; the test skips first
// where there is no display (NEEDS_DISPLAY).
class TestApplication : private Arguments, public QApplication {
public:
    TestApplication() : QApplication(argc, argv) {}
};

inline int RunProgramWith(const StartupProbe& probe)
{
    Arguments arguments;
    return RunProgram(arguments.argc, arguments.argv, probe);
}

inline HWND Handle(const QWidget* widget)
{
    return reinterpret_cast<HWND>(widget->winId());
}
