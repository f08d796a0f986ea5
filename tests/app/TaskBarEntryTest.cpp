// The error box's place in the task bar and the pager, on an X server of the test's own.
#include "app/ErrorBox.h"
#include "ui/linux/X11Connection.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include <xcb/xcb.h>

namespace {

// Xvfb on a display it picks itself; it goes when the test ends, and with the test's process
// should that die first.
class XServer {
public:
    XServer()
    {
        int pipe[2];
        if (::pipe2(pipe, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::dup2(pipe[1], STDOUT_FILENO);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, STDERR_FILENO);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "1", "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24",
                     static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        ::close(pipe[1]);
        // Xvfb writes its display's number once it takes connections.
        char c = 0;
        pollfd ready{pipe[0], POLLIN, 0};
        while (::poll(&ready, 1, 10000) > 0 && ::read(pipe[0], &c, 1) == 1 && c != '\n')
            number_ += c;
        ::close(pipe[0]);
    }
    ~XServer()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // ":N", or empty where the server did not start within ten seconds.
    std::string Display() const { return number_.empty() ? std::string() : ":" + number_; }

private:
    pid_t pid_ = -1;
    std::string number_;
};

bool OnPath(const char* program)
{
    const std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// A state that another client has put on the box's window before it shows (a window manager
// may leave its own on a withdrawn window, a user's tool may add one) stays beside the states
// that keep the box out of the task bar and the pager, and beside the toolkit's own.
TEST(TaskBarEntry, TheBoxSkipsTheTaskBarAndPagerAndKeepsTheStatesItHas)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const XServer server;
    std::string display = server.Display();
    ASSERT_FALSE(display.empty()) << "Xvfb gave no display number within 10 s";
    int argc = 5;
    char name[] = "frame_tests";
    char platformOption[] = "-platform";
    char platform[] = "xcb";
    char displayOption[] = "-display";
    char* argv[] = {name, platformOption, platform, displayOption, display.data(), nullptr};
    QApplication app(argc, argv);
    xcb_connection_t* x11 = X11Connection();
    ASSERT_NE(x11, nullptr);
    const std::vector<std::uint32_t> atoms = X11Atoms({"_NET_WM_STATE", "_NET_WM_STATE_STICKY",
                                                       "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER",
                                                       "_NET_WM_STATE_MODAL"});
    const xcb_atom_t state = atoms[0], sticky = atoms[1];

    ErrorBox box(QStringLiteral("Title"), QStringLiteral("'x' is not a valid integer value."));
    const auto window = xcb_window_t(box.winId());
    xcb_change_property(x11, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32, 1, &sticky);
    box.show();
    EXPECT_THAT(X11AtomList(window, state), testing::UnorderedElementsAre(atoms[1], atoms[2], atoms[3], atoms[4]))
        << "sticky, skip task bar, skip pager, modal";
}

}  // namespace
