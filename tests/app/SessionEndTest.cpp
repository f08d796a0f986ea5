// The end of a desktop session, by each of the roads a real desktop takes, against the real
// counterparts: the X server killed under the program, the Wayland compositor stopped, and a
// session manager that asks the program to save itself and then to die. Each must end through
// the shutdown with exit code 0.
#include "app/Program.h"
#include "ui/Cel_Farh.h"
#include "ui/linux/X11Connection.h"

#include <QLibraryInfo>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <xcb/xcb.h>

extern char** environ;

namespace {

// A helper process of the test: its standard output on a pipe, its standard error discarded
// so that only the program's own lines reach the death test's capture.
struct Helper {
    pid_t pid = -1;
    int output = -1;
};

// The helpers a death test's child started, killed by their PIDs when it gives up.
pid_t helpers[8];
volatile std::sig_atomic_t helperCount = 0;

// How far the program under test got, for the line said on giving up.
volatile std::sig_atomic_t stage = 0;
constexpr const char* StageSeen[] = {"the program not yet running its loop", "the loop running, no shutdown begun",
                                     "the test ended the session, no shutdown begun",
                                     "the shutdown begun, the program not returned", "the program returned"};

char giveUpLine[256];

extern "C" void GiveUp(int)
{
    const char* const seen = StageSeen[stage];
    [[maybe_unused]] auto written = ::write(STDERR_FILENO, giveUpLine, std::strlen(giveUpLine));
    written = ::write(STDERR_FILENO, seen, std::strlen(seen));
    written = ::write(STDERR_FILENO, "\n", 1);
    for (std::sig_atomic_t i = 0; i < helperCount; ++i)
        ::kill(helpers[i], SIGKILL);
    std::_Exit(124);
}

// Bounds a death test's child: if it has not ended within DeadlineSeconds, it says what it
// waited for and how far the program got, kills its helpers and ends with code 124. Generous
// against a sanitized build on a busy machine; an end through the shutdown takes about two
// seconds here.
constexpr unsigned DeadlineSeconds = 30;

void GiveUpAfterTheDeadline(const char* waitedFor)
{
    std::snprintf(giveUpLine, sizeof giveUpLine, "gave up after %u s waiting for %s; saw: ", DeadlineSeconds,
                  waitedFor);
    struct sigaction action {};
    action.sa_handler = GiveUp;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGALRM, &action, nullptr);
    ::alarm(DeadlineSeconds);
}

Helper Start(const std::vector<std::string>& command)
{
    Helper helper;
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0)
        return helper;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // Nothing else of the test's: the death test waits for the end of its own pipe.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::vector<char*> argv;
    for (const std::string& word : command)
        argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    if (posix_spawnp(&helper.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        helper.pid = -1;
    else if (helperCount < static_cast<std::sig_atomic_t>(std::size(helpers))) {
        helpers[helperCount] = helper.pid;
        helperCount = helperCount + 1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    helper.output = pipe[0];
    return helper;
}

// The helper's output up to the end of a line (or to its end), waiting at most ten seconds.
std::string ReadFrom(const Helper& helper, bool wholeOutput = false)
{
    std::string text;
    char c = 0;
    pollfd ready{helper.output, POLLIN, 0};
    while (::poll(&ready, 1, 10000) > 0 && ::read(helper.output, &c, 1) == 1 && (wholeOutput || c != '\n'))
        text += c;
    return text;
}

bool OnPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        if (::access((folders.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Whether the compositor PID listens on the Unix socket PATH within ten seconds: a connection
// is taken then, though it may not be answered yet. The socket's file comes before that (it is
// bound, then listened on), and a client that connects between the two is refused.
bool Listening(pid_t compositor, const std::string& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    for (int i = 0; i < 100; ++i) {
        const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool taken =
            probe >= 0 && ::connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        if (probe >= 0)
            ::close(probe);
        if (taken)
            return true;
        if (::waitpid(compositor, nullptr, WNOHANG) == compositor) {
            std::fputs("the compositor ended before it listened\n", stderr);
            return false;
        }
        ::usleep(100000);
    }
    std::fputs("gave up after 10 s waiting for the compositor to listen on its socket\n", stderr);
    return false;
}

// The toolkit's Wayland platform plugin, by the name every version gives it: libqwayland.so,
// or the older libqwayland-generic.so and libqwayland-egl.so.
bool HasWaylandPlatform(const std::filesystem::path& platforms)
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(platforms, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("libqwayland") && name.ends_with(".so"))
            return true;
    }
    return false;
}

// Starts Xvfb on a display it picks itself and points the program at it.
pid_t StartXServer()
{
    const Helper server = Start({"Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    const std::string number = ReadFrom(server);
    if (number.empty())
        return -1;
    ::setenv("DISPLAY", (":" + number).c_str(), 1);
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    return server.pid;
}

// Starts weston's headless compositor in a runtime folder of its own and points the program at
// it. That folder lies in the test program's own runtime folder, which goes at its end.
pid_t StartCompositor()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr)
        return -1;
    std::string folder = std::string(runtime) + "/wayland-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        return -1;
    ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    const Helper compositor = Start({"weston", "--backend=headless-backend.so", "--use-pixman", "--idle-time=0",
                                     "--no-config", "--socket=ziz-session-end"});
    const std::string socket = folder + "/ziz-session-end";
    if (!Listening(compositor.pid, socket))
        return -1;
    ::setenv("WAYLAND_DISPLAY", "ziz-session-end", 1);
    ::unsetenv("DISPLAY");
    ::setenv("QT_QPA_PLATFORM", "wayland", 1);
    return compositor.pid;
}

// What the toolkit's Wayland connection does on any of its threads when it finds the
// compositor gone: it says so, then ends the process with its own code.
[[noreturn]] void ToolkitFindsTheConnectionBroken()
{
    qWarning("The Wayland connection broke. Did the Wayland compositor die?");
    std::_Exit(1);
}

// Set in a death test's child: one of the toolkit's threads finds the connection broken once
// more while the shutdown that the first report started runs, as it may when several wake.
bool reportedAgainDuringTheShutdown = false;

void Say(const char* line)
{
    [[maybe_unused]] const auto written = ::write(STDERR_FILENO, line, std::strlen(line));
}

// Runs the program; once its loop runs, `endTheSession` is called (after `beforeTheEnd`, if
// given). The shutdown and the destruction of the main window each say so on standard error.
// When the program returns, `afterwards` runs and the process ends with code 7.
[[noreturn]] void RunUntilTheSessionEnds(const std::function<void()>& endTheSession,
                                         const std::function<void()>& beforeTheEnd = {},
                                         const std::function<void()>& afterwards = {})
{
    int argc = 1;
    char name[] = "frame_tests";
    char* argv[] = {name, nullptr};
    const int code = RunProgram(argc, argv, [&](StartupStep step) {
        if (step == StartupStep::Run) {
            stage = 1;
            QObject::connect(Form1, &QObject::destroyed, [] { Say("main window destroyed\n"); });
            if (beforeTheEnd)
                QTimer::singleShot(300, beforeTheEnd);
            if (endTheSession)
                QTimer::singleShot(1000, [&endTheSession] {
                    stage = 2;
                    endTheSession();
                });
        }
        if (step == StartupStep::Shutdown) {
            stage = 3;
            Say("shutdown\n");
            if (reportedAgainDuringTheShutdown) {
                std::thread(ToolkitFindsTheConnectionBroken).detach();
                ::usleep(300000);
            }
        }
    });
    stage = 4;
    if (afterwards)
        afterwards();
    std::_Exit(code == 0 ? 7 : code);
}

// A count with a bad input: the error box is open when the session ends.
void OpenTheErrorBox()
{
    Form1->Edit1->setText(QStringLiteral("x"));
    Form1->Button1->click();
}

const auto ThroughTheShutdown =
    testing::AllOf(testing::HasSubstr("shutdown\nmain window destroyed\n"), testing::Not(testing::HasSubstr("broke")));

TEST(SessionEndDeathTest, TheXServerGoingEndsThroughTheShutdown)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto withTheXServerGone = [](bool boxOpen) {
        GiveUpAfterTheDeadline("the program to end through the shutdown once its X server was killed");
        const pid_t server = StartXServer();
        if (server < 0)
            std::_Exit(3);
        RunUntilTheSessionEnds([server] { ::kill(server, SIGTERM); }, boxOpen ? OpenTheErrorBox : nullptr);
    };
    EXPECT_EXIT(withTheXServerGone(false), testing::ExitedWithCode(0), ThroughTheShutdown);
    EXPECT_EXIT(withTheXServerGone(true), testing::ExitedWithCode(0), ThroughTheShutdown) << "with the error box open";
}

// A message that both the display's loss and the failure reports would take: a thread the
// toolkit could not start, said once the X server has gone, ends the session through the
// shutdown; said with the display there, it is the report of exhausted memory.
TEST(SessionEndDeathTest, AMessageOnceTheXServerHasGoneGoesToTheDisplaysLossFirst)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto sayingAThreadFailed = [](bool serverGone) {
        GiveUpAfterTheDeadline(serverGone ? "the program to end once the X server had gone and a thread had failed"
                                          : "the program to end once a thread had failed");
        const pid_t server = serverGone ? StartXServer() : 0;  // else offscreen, with no server to leave behind
        if (server < 0)
            std::_Exit(3);
        RunUntilTheSessionEnds([server] {
            if (server > 0) {
                ::kill(server, SIGTERM);
                // Said before the toolkit has looked at its connection again, as a thread of its
                // own may say it: the toolkit's reading thread marks the connection broken.
                while (xcb_connection_has_error(X11Connection()) == 0)
                    ::usleep(10000);
            }
            qWarning("QThread::start: Thread creation error: Resource temporarily unavailable");
        });
    };
    EXPECT_EXIT(sayingAThreadFailed(true), testing::ExitedWithCode(0), ThroughTheShutdown) << "the X server gone";
    EXPECT_EXIT(sayingAThreadFailed(false), testing::ExitedWithCode(1),
                testing::ContainsRegex("Exception EOutOfMemory in module frame_tests at [0-9A-F]{8}\\.\nOut of memory\\.\n$"))
        << "the display there";
}

TEST(SessionEndDeathTest, TheCompositorStoppingEndsThroughTheShutdown)
{
    const std::filesystem::path platforms = QLibraryInfo::path(QLibraryInfo::PluginsPath).toStdString() + "/platforms";
    if (!OnPath("weston"))
        GTEST_SKIP() << "weston is not installed";
    if (!HasWaylandPlatform(platforms))
        GTEST_SKIP() << "the toolkit's Wayland platform is not installed: no libqwayland*.so in " << platforms;
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto withTheCompositorStopped = [](int signal, bool reportedAgain) {
        GiveUpAfterTheDeadline("the program to end through the shutdown once its compositor was stopped");
        reportedAgainDuringTheShutdown = reportedAgain;
        const pid_t compositor = StartCompositor();
        if (compositor < 0)
            std::_Exit(3);
        RunUntilTheSessionEnds([compositor, signal] { ::kill(compositor, signal); });
    };
    EXPECT_EXIT(withTheCompositorStopped(SIGTERM, false), testing::ExitedWithCode(0), ThroughTheShutdown) << "stopped";
    EXPECT_EXIT(withTheCompositorStopped(SIGKILL, false), testing::ExitedWithCode(0), ThroughTheShutdown) << "killed";
    EXPECT_EXIT(withTheCompositorStopped(SIGTERM, true), testing::ExitedWithCode(0), ThroughTheShutdown)
        << "found broken again during the shutdown";
}

TEST(SessionEndDeathTest, TheSessionManagersDieEndsThroughTheShutdown)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    GTEST_FLAG_SET(death_test_style, "fast");
    const auto underTheSessionManager = [] {
        GiveUpAfterTheDeadline("the program to end through the shutdown once its session manager said die");
        const pid_t server = StartXServer();
        if (server < 0)
            std::_Exit(3);
        std::vector<std::string> command;
        std::istringstream emulator(TESTS_EMULATOR);
        for (std::string word; emulator >> word;)
            command.push_back(word);
        command.insert(command.end(), {SESSION_MANAGER_TOOL, "20"});
        const Helper manager = Start(command);
        const std::string address = ReadFrom(manager);
        if (address.rfind("SESSION_MANAGER=", 0) != 0)
            std::_Exit(4);
        ::setenv("SESSION_MANAGER", address.substr(std::strlen("SESSION_MANAGER=")).c_str(), 1);
        // The manager tells what it saw once the program has gone from the session.
        RunUntilTheSessionEnds({}, {}, [manager, server] {
            Say(ReadFrom(manager, true).c_str());
            ::kill(server, SIGTERM);
        });
    };
    // The loop ends on "die" and the program returns from its shutdown, having agreed to end
    // without asking the user anything.
    EXPECT_EXIT(underTheSessionManager(), testing::ExitedWithCode(7),
                testing::AllOf(ThroughTheShutdown, testing::HasSubstr("saves done: 2, the last succeeded\n"),
                               testing::HasSubstr("interaction asked: no\ndie sent: yes\nclient gone: yes\n")));
}

}  // namespace
