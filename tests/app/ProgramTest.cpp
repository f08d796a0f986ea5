#include "app/Application.h"
#include "app/ErrorBox.h"
#include "app/FailureReport.h"
#include "app/LocaleSettings.h"
#include "app/Program.h"
#include "app/ToolkitMessages.h"
#include "runtime/Exceptions.h"
#include "runtime/FormatSettings.h"
#include "ui/Cel_Farh.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>

#include <csignal>
#include <functional>
#include <new>
#include <string>
#include <utility>

#include <cstdlib>

namespace {

// The toolkit's word that it switched to a UTF-8 locale, as it does under no locale or "C",
// says nothing to the user of this program and goes nowhere; one that it could not switch,
// or any other warning, still reaches standard error.
TEST(Program, DropsTheToolkitsWordOfItsSwitchToAUtf8LocaleAlone)
{
    const std::string switched = "Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\", which is not UTF-8.\n"
                                 "Qt depends on a UTF-8 locale, and has switched to \"C.UTF-8\" instead.\n"
                                 "If this causes problems, reconfigure your locale. See the locale(1) manual\n"
                                 "for more information.";
    const std::string failed = "Detected locale \"C\" with character encoding \"ANSI_X3.4-1968\", which is not UTF-8.\n"
                               "Qt depends on a UTF-8 locale, but has failed to switch to one.\n"
                               "If this causes problems, reconfigure your locale. See the locale(1) manual\n"
                               "for more information.";
    const std::string other = "QWidget::repaint: Recursive repaint detected";
    const struct {
        const std::string& message;
        std::string written;
    } rows[] = {{switched, ""}, {failed, failed + "\n"}, {other, other + "\n"}};
    HandleToolkitMessages();
    for (const auto& row : rows) {
        testing::internal::CaptureStderr();
        qWarning("%s", row.message.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.written) << row.message;
    }
    qInstallMessageHandler(nullptr);
}

// The toolkit's notices about itself that the user can do nothing about go nowhere: a desktop
// portal it could not register the program with, a bus of the program's own that an assistive
// technology asked for, a scale it learnt of late. Its other warnings of the same kinds, and a
// notice's words said as more than a warning, still reach standard error.
TEST(Program, DropsTheToolkitsNoticesAboutItselfAlone)
{
    const std::string portal = "Failed to register with host portal QDBusError(\"org.freedesktop.DBus.Error.ServiceUnknown\", "
                               "\"The name org.freedesktop.portal.Desktop was not provided by any .service files\")";
    const std::string bus = "AtSpiAdaptor::applicationInterface does not implement \"GetApplicationBusAddress\" "
                            "\"/org/a11y/atspi/accessible/root\"";
    const std::string stale = "The cached device pixel ratio value was stale on window update.  Please file a QTBUG "
                              "which explains how to reproduce.";
    const std::string locale = "AtSpiAdaptor::applicationInterface does not implement \"GetLocale\" "
                               "\"/org/a11y/atspi/accessible/root\"";
    const std::string opened = "Failed to open URL QDBusError(\"org.freedesktop.DBus.Error.ServiceUnknown\", \"\")";
    const struct {
        QtMsgType type;
        const std::string& message;
        std::string written;
    } rows[] = {{QtWarningMsg, portal, ""},
                {QtWarningMsg, bus, ""},
                {QtWarningMsg, stale, ""},
                {QtWarningMsg, locale, locale + "\n"},
                {QtWarningMsg, opened, opened + "\n"},
                {QtCriticalMsg, stale, stale + "\n"}};
    HandleToolkitMessages();
    for (const auto& row : rows) {
        testing::internal::CaptureStderr();
        if (row.type == QtWarningMsg)
            qWarning("%s", row.message.c_str());
        else
            qCritical("%s", row.message.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), row.written) << row.message;
    }
    qInstallMessageHandler(nullptr);
}

// A failure before the toolkit is up is reported on standard error.
TEST(Program, ReportsAStartUpFailureOnStandardErrorWithExitCode1)
{
    int argc = 1;
    char name[] = "frame_tests";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStderr();
    const int code = RunProgram(argc, argv, [](StartupStep step) {
        if (step == StartupStep::Platform)
            throw EConvertError(u"no platform");
    });
    const std::string report = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(report.find("Exception EConvertError in module frame_tests at "), std::string::npos) << report;
    EXPECT_NE(report.find(".\nno platform.\n"), std::string::npos) << report;
}

// A form whose construction fails: the variable is null again and the report is a box.
TEST(Program, ReportsAFailedFormConstructionInABoxWithExitCode1)
{
    int argc = 1;
    char name[] = "frame_tests";
    char* argv[] = {name, nullptr};
    QString title, text;
    bool formHeldDuringConstruction = false;
    const int code = RunProgram(argc, argv, [&](StartupStep step) {
        if (step != StartupStep::CreateForm)
            return;
        formHeldDuringConstruction = Form1 != nullptr;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<ErrorBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->FullText();
            box->accept();
        });
        throw EConvertError(u"no form");
    });
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(formHeldDuringConstruction);
    EXPECT_EQ(Form1, nullptr);
    EXPECT_EQ(title.toStdString(), "Application Error");
    EXPECT_TRUE(text.startsWith(QStringLiteral("Exception EConvertError in module frame_tests at "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral(".\nno form."))) << text.toStdString();
}

// Calls `then` on the first exposure of a window, when the window paints.
class ExposeWatch : public QObject {
public:
    explicit ExposeWatch(std::function<void()> then) : QObject(qApp), then_(std::move(then)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && then_)
            std::exchange(then_, nullptr)();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> then_;
};

// After an error box has closed, the main window is active again with the focus on the control
// that had it: CONTEGGIA, which a count of bad input was started with.
TEST(Program, GivesTheFocusBackAfterAnErrorBox)
{
    int argc = 1;
    char name[] = "frame_tests";
    char* argv[] = {name, nullptr};
    enum class Stage { Starting, Counting, Closed } stage = Stage::Starting;
    QString seen = QStringLiteral("no main window active");
    const int code = RunProgram(argc, argv, [&](StartupStep step) {
        if (step != StartupStep::Run)
            return;
        // Bounded: whatever never comes, the program ends, and `seen` says how far it came.
        QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(0); });
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, qApp, [&](QWindow* window) {
            QWidget* active = QApplication::activeWindow();
            if (window == nullptr || active == nullptr)
                return;
            if (auto* box = qobject_cast<ErrorBox*>(active)) {
                seen = QStringLiteral("the main window not active again after the box closed");
                stage = Stage::Closed;
                box->accept();
            } else if (active == Form1 && stage == Stage::Starting) {
                stage = Stage::Counting;
                Form1->Edit1->setText(QStringLiteral("x"));
                Form1->Button1->setFocus(Qt::TabFocusReason);
                seen = QStringLiteral("no box");
                QMetaObject::invokeMethod(Form1->Button1, &QPushButton::click, Qt::QueuedConnection);
            } else if (active == Form1 && stage == Stage::Closed) {
                QWidget* focus = QApplication::focusWidget();
                seen = focus != nullptr ? focus->objectName() : QStringLiteral("no focus");
                QCoreApplication::exit(0);
            }
        });
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(seen.toStdString(), "Button1");
}

// Runs the program, raising `signal` (unless 0) as step `at` begins; once the loop runs it
// raises SIGTERM anyway. Ends the process with code 7 when the program returns.
[[noreturn]] void RunWithSignalAt(int signal, StartupStep at)
{
    int argc = 1;
    char name[] = "frame_tests";
    char* argv[] = {name, nullptr};
    RunProgram(argc, argv, [&](StartupStep step) {
        if (signal != 0 && step == at)
            std::raise(signal);
        if (step == StartupStep::Run)
            QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    });
    std::_Exit(7);
}

// The end of the session while start-up is still under way ends the program at once, with exit
// code 0, before the loop that would otherwise take it runs; once the loop runs, the loop ends
// and the shutdown goes on to its end.
TEST(ProgramDeathTest, EndsOnAnEndOfSessionSignalAtAnyStep)
{
    // Forked without a new exec, which an emulated run could not make; ctest runs each test
    // in a process of its own, so no thread of an earlier test is there to be lost.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(RunWithSignalAt(SIGTERM, StartupStep::ArithmeticMode), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunWithSignalAt(SIGTERM, StartupStep::Initialize), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunWithSignalAt(SIGHUP, StartupStep::CreateForm), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(RunWithSignalAt(0, StartupStep::Run), testing::ExitedWithCode(7), "");
}

// Runs the program and calls `fail` as step `at` begins. Ends the process with code 7 when
// the program returns.
[[noreturn]] void RunFailingAt(StartupStep at, void (*fail)())
{
    int argc = 1;
    char name[] = "frame_tests";
    char* argv[] = {name, nullptr};
    RunProgram(argc, argv, [&](StartupStep step) {
        if (step == at)
            fail();
    });
    std::_Exit(7);
}

// An error that escapes where nothing can catch it: std::terminate with the error in flight.
template <class Error>
void Uncaught()
{
    try {
        throw Error();
    } catch (...) {
        std::terminate();
    }
}

// A failure that nothing can catch, as the toolkit's libraries end in when memory runs out while
// the program starts, still ends in the report on standard error and exit code 1.
TEST(ProgramDeathTest, ReportsAFaultOrAnUncaughtErrorDuringStartUp)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    struct Case {
        const char* why;
        StartupStep at;
        void (*fail)();
        const char* className;
        const char* message;
    };
    for (const Case& c : {
             Case{"an invalid memory access", StartupStep::CreateForm, [] { std::raise(SIGSEGV); }, "EAccessViolation",
                  "Access violation"},
             Case{"a bus error", StartupStep::Initialize, [] { std::raise(SIGBUS); }, "EAccessViolation", "Access violation"},
             Case{"a trap", StartupStep::Platform, [] { std::raise(SIGTRAP); }, "EBreakpoint", "Trace or breakpoint trap"},
             Case{"an abort", StartupStep::Platform, [] { std::abort(); }, "EAbort", "Aborted"},
             Case{"a failed allocation where nothing catches it", StartupStep::CreateForm, &Uncaught<std::bad_alloc>,
                  "EOutOfMemory", "Out of memory"},
             Case{"another error where nothing catches it", StartupStep::Run, &Uncaught<EOverflow>, "EOverflow",
                  "Floating point overflow"},
         }) {
        SCOPED_TRACE(c.why);
        const std::string report = std::string("Exception ") + c.className +
                                   " in module frame_tests at [0-9A-F]{8}\\.\n" + c.message + "\\.\n$";
        EXPECT_EXIT(RunFailingAt(c.at, c.fail), testing::ExitedWithCode(1), report);
    }
}

// Runs the program and raises SIGSEGV once the main window has been exposed and the loop has
// first waited, right after what the program itself does then.
[[noreturn]] void RunFaultingOnceTheWindowIsUp()
{
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    RunFailingAt(StartupStep::Run, [] {
        qApp->installEventFilter(new ExposeWatch([] {
            auto* dispatcher = QAbstractEventDispatcher::instance();
            QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, qApp, [] {
                QMetaObject::invokeMethod(qApp, [] { std::raise(SIGSEGV); }, Qt::QueuedConnection);
            }, Qt::SingleShotConnection);
        }));
    });
}

// Once the main window is up, start-up is over: a fault is the crash it is again.
TEST(ProgramDeathTest, LeavesFaultsAloneOnceTheWindowIsUp)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    // Killed by the signal, or by the abort of a sanitizer that had it before: not the report.
    EXPECT_EXIT(RunFaultingOnceTheWindowIsUp(), [](int status) { return WIFSIGNALED(status); }, "");
}

}  // namespace
