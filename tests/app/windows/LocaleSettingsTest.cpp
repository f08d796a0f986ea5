#include "app/LocaleSettings.h"
#include "app/windows/LocaleDecimalSeparator.h"
#include "runtime/FormatSettings.h"
#include "support/WindowsTestProgram.h"

#include <QObject>
#include <QWidget>

#include <gtest/gtest.h>

#include <windows.h>

#include <ios>

namespace {

TEST(LocaleSettings, TakeTheAnswersFirstCharacterElseAFullStop)
{
    struct Case {
        const char* why;
        int length;
        char buffer[2];
        char16_t separator;
    };
    for (const Case& c : {Case{"a comma", 2, {',', '\0'}, u','}, Case{"a full stop", 2, {'.', '\0'}, u'.'},
                          Case{"the query failed", 0, {',', '\0'}, u'.'},
                          Case{"an empty answer", 1, {'\0', '\0'}, u'.'},
                          Case{"an apostrophe", 2, {'\'', '\0'}, u'\''}})
        EXPECT_EQ(DecimalSeparatorFromAnswer(c.length, c.buffer), c.separator) << c.why;
}

TEST(LocaleSettings, ReadTheSeparatorOfTheLocaleAsked)
{
    struct Case {
        LCID locale;
        char16_t separator;
    };
    for (const Case& c : {Case{MAKELCID(MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN), SORT_DEFAULT), u','},
                          Case{MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT), u'.'},
                          Case{MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT), u','},
                          Case{LCID(0x7FFF0000), u'.'}})  // no such locale: the query fails
        EXPECT_EQ(DecimalSeparatorOfLocale(c.locale), c.separator) << std::hex << c.locale;
}

// Every settings-change message reads the separator again, whatever it names; before the
// frame follows the changes, none does.
TEST(LocaleSettings, ReadAgainOnEverySettingsChange)
{
    NEEDS_DISPLAY();
    TestApplication application;
    QWidget window;
    const HWND handle = Handle(&window);
    const char16_t machine = DecimalSeparatorOfLocale(GetSystemDefaultLCID());
    DecimalSeparator = u'x';
    SendMessageW(handle, WM_SETTINGCHANGE, 0, 0);
    EXPECT_EQ(DecimalSeparator, u'x') << "read again before the frame follows the changes";
    QObject owner;
    FollowMachineLocaleChanges(&owner);
    for (const wchar_t* area : {static_cast<const wchar_t*>(nullptr), L"intl", L"Environment"}) {
        DecimalSeparator = u'x';
        SendMessageW(handle, WM_WININICHANGE, 0, reinterpret_cast<LPARAM>(area));
        EXPECT_EQ(DecimalSeparator, machine) << (area != nullptr ? "a change of one area" : "a change of all");
    }
}

}  // namespace
