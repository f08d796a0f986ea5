#include "app/TaskBarEntry.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <windows.h>
#include <commctrl.h>

namespace {

// The application window: a top-level window of no size at the centre of the screen, never
// seen, whose text is the title and whose icon is MAINICON. Being visible and owned by no
// window, it has the program's one entry in the task bar; the main window, which it owns, has
// none. Minimising the main window minimises it, and with it every window it owns; restoring
// the entry brings them back. A window of the toolkit's, so that the toolkit keeps it as the
// main window's owner and disables it, as its other windows, while a modal box shows.
class ApplicationWindow : public QWindow, public QAbstractNativeEventFilter {
public:
    ApplicationWindow(QWidget& mainWindow, const QString& title) : mainWindow_(&mainWindow)
    {
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
        setTitle(title);
        setProperty("_q_showWithoutActivating", true);  // the main window takes the focus
        create();
        const HWND window = Handle();
        // The task bar's window menu of the entry: Restore, Minimize and Close.
        if (HMENU menu = GetSystemMenu(window, FALSE)) {
            for (const UINT command : {UINT{SC_MOVE}, UINT{SC_SIZE}, UINT{SC_MAXIMIZE}})
                DeleteMenu(menu, command, MF_BYCOMMAND);
        }
        if (const auto icon = HICON(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 0, 0,
                                               LR_DEFAULTSIZE | LR_SHARED))) {
            SendMessageW(window, WM_SETICON, ICON_BIG, LPARAM(icon));
            SendMessageW(window, WM_SETICON, ICON_SMALL, LPARAM(icon));
        }
        show();
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QPoint centre = screen != nullptr ? screen->geometry().center() : QPoint();
        // In the system's pixels: the toolkit would keep a size of at least one.
        const qreal scale = devicePixelRatio();
        SetWindowPos(window, nullptr, int(centre.x() * scale), int(centre.y() * scale), 0, 0,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    ~ApplicationWindow() override
    {
        if (mainWindow_ != nullptr)
            RemoveWindowSubclass(reinterpret_cast<HWND>(mainWindow_->winId()), OnMainWindowMessage, 0);
    }

    HWND Handle() const { return reinterpret_cast<HWND>(winId()); }

    // The toolkit hands the window's system commands to no filter of the application's, so
    // the main window's own procedure takes its minimise first.
    void TakeMinimiseOf(QWidget& mainWindow)
    {
        SetWindowSubclass(reinterpret_cast<HWND>(mainWindow.winId()), OnMainWindowMessage, 0,
                          reinterpret_cast<DWORD_PTR>(Handle()));
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "windows_generic_MSG" || mainWindow_ == nullptr)
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_SIZE && msg->hwnd == Handle()) {
            // The windows it owns go and come with it, as the system has them do; said here
            // as well, for a system that leaves that to the window manager (Wine).
            if (msg->wParam == SIZE_MINIMIZED) {
                ShowOwnedPopups(Handle(), FALSE);
                ownedHidden_ = true;
            } else if (msg->wParam == SIZE_RESTORED && ownedHidden_) {
                ShowOwnedPopups(Handle(), TRUE);
                ownedHidden_ = false;
            }
        }
        if (msg->message == WM_ACTIVATE && msg->hwnd == Handle() && LOWORD(msg->wParam) != WA_INACTIVE &&
            HIWORD(msg->wParam) == 0) {
            // The entry passes the activation on: to the box the main window shows, else to it.
            const HWND main = reinterpret_cast<HWND>(mainWindow_->winId());
            if (IsWindowVisible(main))
                SetActiveWindow(GetLastActivePopup(main));
        }
        return false;
    }

protected:
    bool event(QEvent* event) override
    {
        // Close on the entry is the main window's close, which ends the program.
        if (event->type() == QEvent::Close) {
            event->ignore();
            if (mainWindow_ != nullptr)
                mainWindow_->close();
            return true;
        }
        return QWindow::event(event);
    }

private:
    static LRESULT CALLBACK OnMainWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                DWORD_PTR application)
    {
        if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_MINIMIZE) {
            ShowWindow(reinterpret_cast<HWND>(application), SW_MINIMIZE);
            return 0;
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    QPointer<QWidget> mainWindow_;
    bool ownedHidden_ = false;
};

QPointer<ApplicationWindow> applicationWindow;

}  // namespace

void ShowTitleInTaskBar(QWidget& window, const QString& title)
{
    window.setWindowIconText(title);
    window.winId();
    delete applicationWindow;
    applicationWindow = new ApplicationWindow(window, title);
    // The toolkit makes the main window's owner its transient parent, now and whenever it shows.
    window.windowHandle()->setTransientParent(applicationWindow);
    applicationWindow->TakeMinimiseOf(window);
    // The application window goes with the main window, right after it.
    QObject::connect(&window, &QObject::destroyed, [] { delete applicationWindow; });
}

void KeepOutOfTaskBar(QWidget& window)
{
    // A window owned by another has no entry of its own; one without an owner is given the
    // application window, where there is one, as its owner. Only such a window gets its native
    // window here: an owned one's, made early, would leave native windows in its owner.
    if (window.parentWidget() != nullptr || applicationWindow == nullptr)
        return;
    window.winId();
    QWindow* handle = window.windowHandle();
    if (handle != nullptr && handle->transientParent() == nullptr)
        handle->setTransientParent(applicationWindow);
}
