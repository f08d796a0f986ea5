#include "app/TaskBarEntry.h"

#include "app/ThumbnailSize.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <QWindow>

#include <windows.h>
#include <commctrl.h>
#include <dwmapi.h>

namespace {

// The application window: a top-level window of no size at the centre of the screen, never
// seen, whose text is the title and whose icon is MAINICON. Being visible and owned by no
// window, it has the program's one entry in the task bar; the main window, which it owns, has
// none. Minimising the main window minimises it, and with it every window it owns; restoring
// the entry brings them back. A window of the toolkit's, so that the toolkit keeps it as the
// main window's owner and disables it, as its other windows, while a modal box shows.
// Its own picture in the task bar's thumbnail, the peek and the window switcher would be its
// size, nothing: it hands the desktop's compositor the main window's picture instead.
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
        // The compositor asks this window for its thumbnail and peek pictures, and never takes
        // them from what it draws.
        const BOOL on = TRUE;
        DwmSetWindowAttribute(window, DWMWA_FORCE_ICONIC_REPRESENTATION, &on, sizeof on);
        DwmSetWindowAttribute(window, DWMWA_HAS_ICONIC_BITMAP, &on, sizeof on);
        mainWindow.installEventFilter(this);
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

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override
    {
        if (type != "windows_generic_MSG" || mainWindow_ == nullptr)
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->hwnd == Handle() && msg->message == WM_DWMSENDICONICTHUMBNAIL) {
            SendThumbnail(QSize(HIWORD(msg->lParam), LOWORD(msg->lParam)));
            *result = 0;
            return true;
        }
        if (msg->hwnd == Handle() && msg->message == WM_DWMSENDICONICLIVEPREVIEWBITMAP) {
            SendPeekPicture();
            *result = 0;
            return true;
        }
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
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Whatever the main window repaints, a count among it, makes the pictures the
        // compositor holds old: it asks again when it next shows one.
        if (watched == mainWindow_ && event->type() == QEvent::UpdateRequest)
            DwmInvalidateIconicBitmaps(Handle());
        return false;
    }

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
    // The main window's picture in the system's pixels, as the compositor takes it: 32 bits
    // with premultiplied alpha, a section of rows from the top down.
    QImage MainWindowPicture() const
    {
        return mainWindow_->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }

    static void Hand(HBITMAP bitmap, const auto& give)
    {
        if (bitmap == nullptr)
            return;
        give(bitmap);
        DeleteObject(bitmap);  // the compositor keeps a copy of its own
    }

    // The thumbnail: the picture made to fit the largest size the compositor takes.
    void SendThumbnail(QSize bounds) const
    {
        const QImage picture = MainWindowPicture();
        const QSize size = ThumbnailSize(picture.size(), bounds);
        if (size.isEmpty())
            return;
        const QImage thumbnail = size == picture.size() ? picture
                                                        : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        Hand(thumbnail.toHBITMAP(), [&](HBITMAP bitmap) { DwmSetIconicThumbnail(Handle(), bitmap, 0); });
    }

    // The peek shows the picture where the main window's inside is, drawn from this window's
    // place; the compositor draws a frame around it.
    void SendPeekPicture() const
    {
        const HWND main = reinterpret_cast<HWND>(mainWindow_->winId());
        POINT inside{0, 0};
        ClientToScreen(main, &inside);
        const POINT origin = Origin();
        POINT offset{inside.x - origin.x, inside.y - origin.y};
        Hand(MainWindowPicture().toHBITMAP(),
             [&](HBITMAP bitmap) { DwmSetIconicLivePreviewBitmap(Handle(), bitmap, &offset, DWM_SIT_DISPLAYFRAME); });
    }

    // This window's place on the screen; while minimised, the place it comes back to, which
    // the system gives in the coordinates of its monitor's work area.
    POINT Origin() const
    {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        if (IsIconic(Handle()) && GetWindowPlacement(Handle(), &placement)) {
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            POINT origin{placement.rcNormalPosition.left, placement.rcNormalPosition.top};
            if (GetMonitorInfoW(MonitorFromRect(&placement.rcNormalPosition, MONITOR_DEFAULTTONEAREST), &monitor)) {
                origin.x += monitor.rcWork.left - monitor.rcMonitor.left;
                origin.y += monitor.rcWork.top - monitor.rcMonitor.top;
            }
            return origin;
        }
        RECT place{};
        GetWindowRect(Handle(), &place);
        return {place.left, place.top};
    }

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
