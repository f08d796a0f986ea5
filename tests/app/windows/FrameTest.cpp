// The frame's Windows side: the system's own messages, processes and windows.
#include "app/ApplicationTitle.h"
#include "app/EndOfSession.h"
#include "app/ExecutablePath.h"
#include "app/FailureReport.h"
#include "app/LocaleSettings.h"
#include "app/Program.h"
#include "app/StartupMemory.h"
#include "app/windows/LocaleDecimalSeparator.h"
#include "runtime/Exceptions.h"
#include "runtime/FormatSettings.h"
#include "runtime/ModuleOffset.h"
#include "support/WaitFor.h"
#include "ui/Cel_Farh.h"
#include "ui/OuterGeometry.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using testing::HasSubstr;
using testing::Not;

// Windows always has its display; under Wine the windows need an X display of the test's.
bool HasDisplay()
{
    // Wine's ntdll exports this function and Windows' own does not, so the same test binary can
    // tell at run time which of the two it is on.
    const bool underWine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    // With no buffer given, the call returns the size it would need, the terminating null
    // included, and 0 when the variable is not set.
    return !underWine || GetEnvironmentVariableW(L"DISPLAY", nullptr, 0) > 0;
}

// A macro rather than a function because GTEST_SKIP returns from the function it is written in:
// inside a helper it would leave only the helper, and the test would run on.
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

int RunProgramWith(const StartupProbe& probe)
{
    Arguments arguments;
    return RunProgram(arguments.argc, arguments.argv, probe);
}

// winId() creates the native window if the widget has none yet, so this gives a usable handle even
// for a widget that was never shown.
HWND Handle(const QWidget* widget)
{
    return reinterpret_cast<HWND>(widget->winId());
}

// Windows paths: the last backslash or slash ends the folders, in the title and in the report.
TEST(ApplicationTitle, CutsAWindowsPathAtItsLastFolderSeparator)
{
    struct Case {
        const char* path;
        const char* title;
        const char* module;
    };
    // The title stops at the first dot of the file name, the module name keeps all of it:
    // Test.Copy.exe gives "Test" and "Test.Copy.exe". The all-capitals DEMO.EXE becomes "Demo",
    // while "my" and "alpha" keep their small letters. The last row mixes both separators, and the
    // later of them counts.
    for (const Case& c : {Case{"C:\\APPS\\DEMO.EXE", "Demo", "DEMO.EXE"},
                          Case{"D:\\Work\\Test.Copy.exe", "Test", "Test.Copy.exe"},
                          Case{"my.tool.exe", "my", "my.tool.exe"},
                          Case{"C:/x\\y/alpha.exe", "alpha", "alpha.exe"}}) {
        EXPECT_EQ(ApplicationTitle(QString::fromUtf8(c.path)).toStdString(), c.title) << c.path;
        EXPECT_EQ(ReportedModuleName(QString::fromUtf8(c.path)).toStdString(), c.module) << c.path;
    }
}

// The rule reads the path in the ANSI character set as if it were OEM text: each character of
// the ANSI set becomes the one its byte stands for in the OEM set, before the cut and the lower
// case. The rows are the system's pairs of code pages in which those bytes are letters.
TEST(ApplicationTitle, ReadsTheAnsiPathAsOemText)
{
    struct Case {
        UINT ansi;
        UINT oem;
        const char* path;
        const char* title;
    };
    // 8E, 99 and 8A: Z and S with caron and the trade mark in the Western ANSI set; A and O
    // with diaeresis and e with grave in both Western OEM sets.
    const char* const path = "C:\\Giochi\\\u017D\u2122\u0160.EXE";
    const Case cases[] = {{1252, 437, path, "\u00C4\u00F6\u00E8"}, {1252, 850, path, "\u00C4\u00F6\u00E8"}};
    const UINT ansi = GetACP(), oem = GetOEMCP();
    const auto row = std::find_if(std::begin(cases), std::end(cases),
                                  [&](const Case& c) { return c.ansi == ansi && c.oem == oem; });
    if (row == std::end(cases))
        GTEST_SKIP() << "no row for the system's ANSI code page " << ansi << " and OEM code page " << oem;
    EXPECT_EQ(ApplicationTitle(QString::fromUtf8(row->path)).toStdString(), row->title)
        << "ANSI " << ansi << ", OEM " << oem;
}

TEST(LocaleSettings, TakeTheAnswersFirstCharacterElseAFullStop)
{
    // The length counts the terminating null, as the system's locale query does: 2 is one
    // character and its null, 1 an empty answer, 0 a failed query.
    struct Case {
        const char* why;
        int length;
        char buffer[2];
        char16_t separator;
    };
    // The failed query has a comma left in its buffer, so that row passes only if the length is
    // looked at before the buffer; its answer is the full stop.
    for (const Case& c : {Case{"a comma", 2, {',', '\0'}, u','}, Case{"a full stop", 2, {'.', '\0'}, u'.'},
                          Case{"the query failed", 0, {',', '\0'}, u'.'},
                          Case{"an empty answer", 1, {'\0', '\0'}, u'.'},
                          Case{"an apostrophe", 2, {'\'', '\0'}, u'\''}})
        EXPECT_EQ(DecimalSeparatorFromAnswer(c.length, c.buffer), c.separator) << c.why;
}

TEST(LocaleSettings, ReadTheSeparatorOfTheLocaleAsked)
{
    // The locales are named outright, so the rows need not know which one the machine is set to.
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

// The system's announcement that the session ends, while the loop runs: the shutdown runs
// from within it and the process ends with exit code 0, before the announcement returns.
TEST(EndOfSessionDeathTest, ShutsDownFromWithinTheAnnouncement)
{
    NEEDS_DISPLAY();
    // The statement runs in a child process. If RunProgram returned, the child would end with 7,
    // so code 0 shows that the process ended inside the announcement.
    EXPECT_EXIT(
        {
            RunProgramWith([](StartupStep step) {
                // The probe is called before the loop is entered. The zero timer puts the messages
                // off until the loop runs, which is what sets this test apart from the next one.
                if (step == StartupStep::Run) {
                    QTimer::singleShot(0, [] {
                        // The query only asks for consent. The matcher wants "agreed 1" directly
                        // before "shut down", so a shutdown begun by the query itself would fail
                        // the test.
                        const LRESULT agreed = SendMessageW(Handle(Form1), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
                        std::fprintf(stderr, "agreed %d\n", int(agreed));
                        // The call does not come back if the process ends while handling it; the
                        // line printed after it is the one the matcher forbids.
                        SendMessageW(Handle(Form1), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                        std::fprintf(stderr, "went on past the announcement\n");
                    });
                }
                if (step == StartupStep::Shutdown)
                    std::fprintf(stderr, "shut down\n");
            });
            std::_Exit(7);
        },
        testing::ExitedWithCode(0), testing::AllOf(HasSubstr("agreed 1\nshut down\n"), Not(HasSubstr("went on"))));
}

// Before the loop runs, the announcement ends the process at once: nothing to shut down.
TEST(EndOfSessionDeathTest, EndsAtOnceBeforeTheLoop)
{
    NEEDS_DISPLAY();
    EXPECT_EXIT(
        {
            RunProgramWith([](StartupStep step) {
                if (step == StartupStep::Run) {
                    // Sent straight from the probe, without a timer, so it arrives while the loop
                    // has not started.
                    SendMessageW(Handle(Form1), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
                    // Reached only if the process outlived the announcement: the loop then stops
                    // after five seconds and the child ends with 7, a failure instead of a hang.
                    QTimer::singleShot(5000, [] { QCoreApplication::exit(0); });  // bounded
                }
                if (step == StartupStep::Shutdown)
                    std::fprintf(stderr, "shut down\n");
            });
            std::_Exit(7);
        },
        testing::ExitedWithCode(0), Not(HasSubstr("shut down")));
}

// An announcement that the session goes on after all changes nothing.
TEST(EndOfSession, GoesOnWhenTheSessionDoesNotEnd)
{
    NEEDS_DISPLAY();
    bool shownAgain = false;
    const int code = RunProgramWith([&](StartupStep step) {
        if (step != StartupStep::Run)
            return;
        QTimer::singleShot(0, [&] {
            // FALSE in the first parameter says that the session is not ending after all, as when
            // another program refused.
            SendMessageW(Handle(Form1), WM_ENDSESSION, FALSE, 0);
            // Taken while the loop still runs and checked after the program has returned, when the
            // main window can no longer be asked.
            shownAgain = IsWindowVisible(Handle(Form1)) != FALSE;
            QCoreApplication::exit(0);
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shownAgain);
}

TEST(ModuleOffset, IsTheAddressLessTheBaseOfItsModule)
{
    // This handle does not raise the module's reference count, so there is nothing to release.
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    MODULEINFO module{};
    ASSERT_NE(GetModuleInformation(GetCurrentProcess(), kernel, &module, sizeof module), 0);
    // The function serves only as an address known to lie in kernel32; it is not called.
    const auto* code = reinterpret_cast<const void*>(GetProcAddress(kernel, "GetTickCount"));
    const std::uintptr_t offset = ModuleOffset(code);
    EXPECT_LT(offset, std::uintptr_t(module.SizeOfImage));
    // A module handle is the module's base address. For example, code at 0x76A12340 in a module
    // loaded at 0x76A00000 has the offset 0x12340, and taking that away gives the handle back.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(code) - offset, reinterpret_cast<std::uintptr_t>(kernel));
    // A function of the test itself lies in the executable, whose base GetModuleHandleW returns
    // for a null name.
    const auto own = reinterpret_cast<const void*>(&HasDisplay);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(own) - ModuleOffset(own),
              reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr)));
    // Memory of no module: the address itself.
    const auto heap = std::make_unique<int>(0);
    EXPECT_EQ(ModuleOffset(heap.get()), reinterpret_cast<std::uintptr_t>(heap.get()));
}

// Taking an offset leaves the module's reference count as it was: a library freed afterwards
// is unloaded, as if no offset had been taken in it.
TEST(ModuleOffset, LeavesALibraryFreeToUnload)
{
    const wchar_t* const name = L"cabinet.dll";
    ASSERT_EQ(GetModuleHandleW(name), nullptr) << "the test needs a library that the process has not loaded";
    const HMODULE library = LoadLibraryW(name);
    ASSERT_NE(library, nullptr) << "no cabinet.dll";
    MODULEINFO module{};
    ASSERT_NE(GetModuleInformation(GetCurrentProcess(), library, &module, sizeof module), 0);
    const void* code = module.EntryPoint;
    EXPECT_EQ(ModuleOffset(code), reinterpret_cast<std::uintptr_t>(code) - reinterpret_cast<std::uintptr_t>(library));
    FreeLibrary(library);
    EXPECT_EQ(GetModuleHandleW(name), nullptr) << "the library is still loaded";
}

// Faults at its very first instruction, which is therefore the failing code's address.
[[gnu::naked]] void WriteToAddressZero()
{
    asm("movl $1, 0\n\tud2");
}

// A fault while the program starts ends it with the report and exit code 1; before the
// toolkit is up the report goes to standard error. The address is the failing code's less the
// program's base: the same in the test's process as in the child that faults.
TEST(StartupFaultsDeathTest, ReportAFaultAndAnAbortDuringStartUp)
{
    struct Case {
        std::string report;
        void (*fail)();
    };
    const auto offset = reinterpret_cast<std::uintptr_t>(&WriteToAddressZero) -
                        reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
    char address[9];
    std::snprintf(address, sizeof address, "%08X", unsigned(offset));
    for (const Case& c :
         {Case{std::string("Exception EAccessViolation in module frame_tests.exe at ") + address +
                   ".\nAccess violation.\n",
               WriteToAddressZero},
          Case{"Exception EAbort in module frame_tests.exe at 00000000.\nAborted.\n", [] { std::abort(); }}}) {
        EXPECT_EXIT(
            {
                // Should the report fail, the system's own crash report would wait for a user.
                SetErrorMode(SEM_NOGPFAULTERRORBOX | SEM_FAILCRITICALERRORS);
                RunProgramWith([&](StartupStep step) {
                    if (step == StartupStep::Platform)
                        c.fail();
                });
                std::_Exit(7);
            },
            testing::ExitedWithCode(1), HasSubstr(c.report));
    }
}

// Under a job's memory limit that leaves too little room, start-up ends with "Out of memory";
// with room enough, it goes on.
TEST(StartupMemoryDeathTest, FollowsTheJobsMemoryLimit)
{
    {
        // A trial on a job that no process is put into, so its limit of 1 GiB binds nothing.
        const HANDLE job = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{}, kept{};
        limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
        limit.ProcessMemoryLimit = SIZE_T(1) << 30;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit);
        // The answer is read back instead of trusting the call that set it. Should the query fail,
        // the zeroed structure has no flag set and the test is skipped.
        QueryInformationJobObject(job, JobObjectExtendedLimitInformation, &kept, sizeof kept, nullptr);
        CloseHandle(job);
        if ((kept.BasicLimitInformation.LimitFlags & JOB_OBJECT_LIMIT_PROCESS_MEMORY) == 0)
            GTEST_SKIP() << "this system keeps no memory limit for a job (Wine sets none)";
    }
    // Half the need must be refused, four times the need accepted. The child adds this room to the
    // private memory it already uses, so the limit leaves about that much free.
    for (const std::uint64_t room : {std::uint64_t(StartupNeed.data / 2), std::uint64_t(StartupNeed.data * 4)}) {
        // A process cannot leave a job once assigned to it, so the limit is put on a child that
        // ends with the test.
        EXPECT_EXIT(
            {
                PROCESS_MEMORY_COUNTERS_EX counters{};
                GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                     sizeof counters);
                const HANDLE job = CreateJobObjectW(nullptr, nullptr);
                JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
                limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_PROCESS_MEMORY;
                limit.ProcessMemoryLimit = SIZE_T(counters.PrivateUsage + room);
                if (job == nullptr || SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit) == 0 ||
                    AssignProcessToJobObject(job, GetCurrentProcess()) == 0) {
                    // Code 9 keeps a failed set-up apart from a wrong answer, since both outcomes
                    // of the check itself end with 0.
                    std::fprintf(stderr, "no job of the test's own\n");
                    std::_Exit(9);
                }
                const MemoryLimits limits = CurrentMemoryLimits();
                std::fprintf(stderr, "limit %s\n", limits.data == std::uint64_t(limit.ProcessMemoryLimit) ? "seen" : "not seen");
                try {
                    // Called directly, without starting the program, so the test needs no display.
                    // Too little room arrives as an exception, whose bare message is printed
                    // below.
                    EnsureRoomForStartup();
                    std::fprintf(stderr, "room\n");
                } catch (const EOutOfMemory& e) {
                    std::fprintf(stderr, "%s\n", QString::fromStdU16String(e.Message()).toUtf8().constData());
                }
                std::fflush(stderr);
                std::_Exit(0);
            },
            testing::ExitedWithCode(0),
            HasSubstr(room < StartupNeed.data ? "limit seen\nOut of memory\n" : "limit seen\nroom\n"));
    }
}

// The text is copied while the window exists, because the tests look at it after the program has
// returned. By then the handle is good only for comparing.
struct Entry {
    HWND window;
    std::wstring text;
};

// The windows of this process that the task bar shows: visible top-level windows with the
// application-window style, or without an owner and not tool windows.
std::vector<Entry> TaskBarEntries()
{
    std::vector<Entry> entries;
    // The system takes a plain function pointer, so the lambda cannot capture; the list travels
    // through the LPARAM instead. EnumWindows returns only after its last callback, so the address
    // of a local is valid throughout.
    EnumWindows(
        [](HWND window, LPARAM list) -> BOOL {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            const LONG_PTR extended = GetWindowLongPtrW(window, GWL_EXSTYLE);
            // An owned window without the application-window style fails both halves and is left
            // out, which is how a main window with an owner gets no entry of its own.
            const bool entry = (extended & WS_EX_APPWINDOW) != 0 ||
                               (GetWindow(window, GW_OWNER) == nullptr && (extended & WS_EX_TOOLWINDOW) == 0);
            if (process == GetCurrentProcessId() && IsWindowVisible(window) && entry) {
                wchar_t text[256] = L"";
                GetWindowTextW(window, text, 256);
                reinterpret_cast<std::vector<Entry>*>(list)->push_back({window, text});
            }
            // TRUE goes on to the next window; FALSE would end the enumeration.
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
    // All start false, so if the number of entries is not one and the block below is passed over,
    // none of them can pass by accident.
    bool menuAsked = false, minimised = false, mainHidden = false, restored = false, mainBack = false;
    const int code = RunProgramWith([&](StartupStep step) {
        if (step != StartupStep::Run)
            return;
        QTimer::singleShot(0, [&] {
            const HWND main = Handle(Form1);
            // Collected before anything is minimised, since hidden windows are not counted.
            entries = TaskBarEntries();
            owner = GetWindow(main, GW_OWNER);
            if (entries.size() == 1) {
                const HWND entry = entries.front().window;
                GetWindowRect(entry, &place);
                // FALSE asks for the window's own copy of the menu; TRUE would reset it to the
                // system's default and undo any items removed.
                const HMENU menu = GetSystemMenu(entry, FALSE);
                // GetMenuState returns UINT(-1) for an item that does not exist, so the first
                // three must be missing and the last three present. A greyed item counts as
                // present.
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
                // The restore goes to the entry, not to the main window, so the main window's
                // return shows that it follows its owner.
                SendMessageW(entry, WM_SYSCOMMAND, SC_RESTORE, 0);
                restored = WaitFor([&] { return IsIconic(entry) == FALSE; });
                mainBack = WaitFor([&] { return IsWindowVisible(main) != FALSE; });
            }
            QCoreApplication::exit(0);
        });
    });
    EXPECT_EQ(code, 0);
    // An assertion that stops the test, because the checks below use the first entry.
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
                // Posted rather than sent, so this callback can return and set its time limit
                // before the close is handled by the loop. With no entry found, nothing is posted
                // and the limit ends the program.
                if (entries.size() == 1)
                    PostMessageW(entries.front().window, WM_SYSCOMMAND, SC_CLOSE, 0);
                // Code 3 tells a program that ran into the limit from one that closed, which
                // returns 0.
                QTimer::singleShot(5000, [] { QCoreApplication::exit(3); });  // bounded
            });
        }
        if (step == StartupStep::Shutdown)
            shutDown = true;
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(shutDown);
}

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
