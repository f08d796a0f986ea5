#include "app/TaskBarEntry.h"

#include "ui/linux/X11Connection.h"

#include <QEvent>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <vector>

#include <xcb/xcb.h>

void ShowTitleInTaskBar(QWidget& window, const QString& title)
{
    window.setWindowIconText(title);  // _NET_WM_ICON_NAME on X11
    xcb_connection_t* x11 = X11Connection();
    if (x11 == nullptr)
        return;
    // STRING is Latin-1; a title beyond it goes as UTF-8, as the extended hints have it.
    const bool latin1 = std::all_of(title.begin(), title.end(), [](QChar c) { return c.unicode() < 0x100; });
    const QByteArray bytes = latin1 ? title.toLatin1() : title.toUtf8();
    xcb_atom_t type = XCB_ATOM_STRING;
    if (!latin1) {
        type = X11Atom("UTF8_STRING");
        if (type == XCB_ATOM_NONE)
            return;
    }
    xcb_change_property(x11, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_ICON_NAME,
                        type, 8, std::uint32_t(bytes.size()), bytes.constData());
}

namespace {

// Marks the window out of the task bar and the pager each time it is about to show: then its
// native window exists, made by the toolkit as for any window, and is not mapped yet. Made
// earlier on demand, it would make every other widget of its owner native too, and those
// windows would stay inside the owner for the rest of the program.
class OutOfTaskBar : public QObject {
public:
    explicit OutOfTaskBar(QWidget& window) : QObject(&window) { window.installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            const auto* window = static_cast<const QWidget*>(watched);
            if (window->isWindow() && window->internalWinId() != 0)
                Mark(xcb_window_t(window->internalWinId()));
        }
        return false;
    }

private:
    static void Mark(xcb_window_t id)
    {
        xcb_connection_t* x11 = X11Connection();
        const xcb_atom_t state = X11Atom("_NET_WM_STATE");
        if (x11 == nullptr || state == XCB_ATOM_NONE)
            return;
        // A window manager takes the state away when the window is withdrawn; only what is
        // missing is added, once.
        const std::vector<std::uint32_t> now = X11AtomList(id, state);
        std::vector<xcb_atom_t> missing;
        for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
            const xcb_atom_t atom = X11Atom(name);
            if (atom != XCB_ATOM_NONE && std::find(now.begin(), now.end(), atom) == now.end())
                missing.push_back(atom);
        }
        if (!missing.empty())
            xcb_change_property(x11, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32,
                                std::uint32_t(missing.size()), missing.data());
    }
};

}  // namespace

void KeepOutOfTaskBar(QWidget& window)
{
    if (X11Connection() != nullptr)
        new OutOfTaskBar(window);
}
