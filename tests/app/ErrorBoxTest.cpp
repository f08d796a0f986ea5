// The error box: its text wrapped to the screen, scrolled where too tall for it and read with
// the box, and its window kept out of the task bar and the pager.
#include "app/ErrorBox.h"
#include "ui/linux/X11Connection.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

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

// The toolkit up for the test's boxes, on the tests' own platform unless the arguments name
// another, and an X server of the test's own where it needs one. The toolkit keeps the
// command line by reference: it lives as long as the application, which goes first.
class TheErrorBox : public testing::Test {
protected:
    QApplication& StartToolkit(const std::vector<std::string>& arguments = {})
    {
        words_ = {"frame_tests"};
        words_.insert(words_.end(), arguments.begin(), arguments.end());
        for (std::string& word : words_)
            argv_.push_back(word.data());
        argv_.push_back(nullptr);
        argc_ = int(words_.size());
        application_.emplace(argc_, argv_.data());
        return *application_;
    }

    const XServer& StartXServer()
    {
        server_ = std::make_unique<XServer>();
        return *server_;
    }

private:
    std::unique_ptr<XServer> server_;
    std::vector<std::string> words_;
    std::vector<char*> argv_;
    int argc_ = 0;
    std::optional<QApplication> application_;
};

// Only runs too long for a line are broken, between graphemes; words are left whole for the
// box to wrap between them, and nothing but line breaks is added.
TEST_F(TheErrorBox, BreaksOnlyRunsTooLongForALine)
{
    const QApplication& app = StartToolkit();
    const QFontMetrics metrics(app.font());
    constexpr int width = 500;
    struct Case {
        const char* why;
        QString text;
        bool broken;
    };
    const QString ordinary = QStringLiteral("'%1' is not a valid integer value.").arg(QString(60, u'x'));
    ASSERT_GT(metrics.horizontalAdvance(ordinary), width) << "the message must need wrapping";
    for (const Case& c : {Case{"an ordinary message wider than a line", ordinary, false},
                          Case{"one long unbroken run", QString(4095, u'x') + u'.', true},
                          Case{"words around a long run", QStringLiteral("'abc %1' is not valid.").arg(QString(3000, u'7')), true},
                          Case{"combining marks stay with their letter", QStringLiteral("e\u0301").repeated(400), true}}) {
        SCOPED_TRACE(c.why);
        const QString wrapped = WrapToWidth(c.text, app.font(), width);
        EXPECT_EQ(QString(wrapped).remove(u'\n'), c.text);
        EXPECT_EQ(wrapped.contains(u'\n'), c.broken);
        for (const QString& line : wrapped.split(u'\n')) {
            for (const QString& run : line.split(u' '))
                EXPECT_LE(metrics.horizontalAdvance(run), width) << "a run too long for a line is left";
            EXPECT_FALSE(line.startsWith(u'\u0301')) << "a line starts inside a grapheme";
        }
        for (const QString& word : c.text.split(u' ')) {
            if (metrics.horizontalAdvance(word) <= width) {
                EXPECT_TRUE(wrapped.split(QRegularExpression(QStringLiteral("[ \n]"))).contains(word)) << word.toStdString();
            }
        }
    }
    ErrorBox box(QStringLiteral("Title"), QStringLiteral("<b>5</b>'."));
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    EXPECT_EQ(box.icon(), QMessageBox::Critical);
    EXPECT_EQ(box.standardButtons(), QMessageBox::Ok);
}

// On a narrow screen a run without a break is broken to 60% of the screen's width, below the
// widest a run may be on a wide one, and the box shows no line wider.
TEST_F(TheErrorBox, BreaksLongRunsToItsShareOfANarrowScreen)
{
    StartToolkit({"-platform", "offscreen:configfile=" NARROW_SCREEN});
    const int screenWidth = QGuiApplication::primaryScreen()->availableGeometry().width();
    ASSERT_EQ(screenWidth, 800) << "the screen of " NARROW_SCREEN;
    const int share = screenWidth * 6 / 10;
    const QString text = QStringLiteral("'%1' is not a valid integer value.").arg(QString(300, u'x'));
    ErrorBox box(QStringLiteral("Title"), text);
    box.show();
    ASSERT_FALSE(box.Scrolls()) << "the text must fit the screen's height";
    const QLabel* label = box.TextLabel();
    ASSERT_NE(label, nullptr);
    const QFontMetrics metrics(label->font());
    const QStringList lines = label->text().split(u'\n');
    EXPECT_GT(lines.size(), 1) << "the run must need breaking";
    for (const QString& line : lines) {
        for (const QString& run : line.split(u' '))
            EXPECT_LE(metrics.horizontalAdvance(run), share) << run.size() << " characters";
    }
    EXPECT_LE(label->contentsRect().width(), share) << "the box lays its text out wider";
}

// A box whose text fits the screen is the message box as it is; a taller one scrolls its text
// and stays on the screen, with its OK button and its whole text.
TEST_F(TheErrorBox, ScrollsOnlyATextTooTallForTheScreen)
{
    StartToolkit();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QString shortText = QStringLiteral("Floating point overflow.");
    ErrorBox shortBox(QStringLiteral("Title"), shortText);
    QMessageBox plain(QMessageBox::Critical, QStringLiteral("Title"), shortText, QMessageBox::Ok);
    plain.setTextFormat(Qt::PlainText);
    shortBox.show();
    plain.show();
    EXPECT_FALSE(shortBox.Scrolls());
    EXPECT_EQ(shortBox.size(), plain.size());

    const QString longText = QStringLiteral("'%1' is not a valid integer value.").arg(QString(4065, u'x'));
    ErrorBox longBox(QStringLiteral("Title"), longText);
    longBox.show();
    EXPECT_TRUE(longBox.Scrolls());
    EXPECT_TRUE(screen.contains(longBox.geometry())) << longBox.width() << "x" << longBox.height();
    EXPECT_LE(longBox.height(), screen.height() * 3 / 4 + 1);
    const auto* ok = longBox.button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint()), ok->size())));
    const QLabel* label = longBox.TextLabel();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().remove(u'\n'), longText);
    EXPECT_EQ(longBox.FullText(), longText);
    // A later layout request keeps the scrolling box's size.
    const QSize fitted = longBox.size();
    QEvent layoutRequest(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(&longBox, &layoutRequest);
    EXPECT_EQ(longBox.size(), fitted);
}

// The accessible below `node` that a screen reader reads as a static text named `text`.
QAccessibleInterface* StaticTextNamed(QAccessibleInterface* node, const QString& text)
{
    if (node == nullptr)
        return nullptr;
    if (node->role() == QAccessible::StaticText && node->text(QAccessible::Name) == text)
        return node;
    for (int i = 0; i < node->childCount(); ++i) {
        if (QAccessibleInterface* found = StaticTextNamed(node->child(i), text))
            return found;
    }
    return nullptr;
}

// The box's text is read with the box, as its text: it takes no focus, and the accessibility
// interface says so (a focusable label passes for a control of its own there). Looked up as a
// screen reader finds it, whether the text scrolls or not.
TEST_F(TheErrorBox, ItsTextTakesNoFocus)
{
    StartToolkit();
    for (const QString& text : {QStringLiteral("'abc' is not a valid integer value."),
                                QStringLiteral("'%1' is not a valid integer value.").arg(QString(4065, u'x'))}) {
        ErrorBox box(QStringLiteral("Title"), text);
        box.show();
        SCOPED_TRACE(box.Scrolls() ? "a scrolling box" : "a box that fits");
        QAccessibleInterface* readable = StaticTextNamed(QAccessible::queryAccessibleInterface(&box), box.text());
        ASSERT_NE(readable, nullptr) << "no static text with the box's text";
        EXPECT_EQ(readable->text(QAccessible::Name).remove(u'\n'), text);
        EXPECT_FALSE(readable->state().focusable);
        auto* label = qobject_cast<QLabel*>(readable->object());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->focusPolicy(), Qt::NoFocus);
    }
}

// A state that another client has put on the box's window before it shows (a window manager
// may leave its own on a withdrawn window, a user's tool may add one) stays beside the states
// that keep the box out of the task bar and the pager, and beside the toolkit's own.
TEST_F(TheErrorBox, SkipsTheTaskBarAndPagerOnX11AndKeepsTheStatesItHas)
{
    if (!OnPath("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    const XServer& server = StartXServer();
    ASSERT_FALSE(server.Display().empty()) << "Xvfb gave no display number within 10 s";
    StartToolkit({"-platform", "xcb", "-display", server.Display()});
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
