#include "app/TaskBarEntry.h"

#include "ui/linux/X11Connection.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdint>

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

void KeepOutOfTaskBar(QWidget& window)
{
    const xcb_window_t id = xcb_window_t(window.winId());
    xcb_connection_t* x11 = X11Connection();
    if (x11 == nullptr)
        return;
    const xcb_atom_t states[] = {X11Atom("_NET_WM_STATE_SKIP_TASKBAR"), X11Atom("_NET_WM_STATE_SKIP_PAGER")};
    const xcb_atom_t state = X11Atom("_NET_WM_STATE");
    if (state == XCB_ATOM_NONE || states[0] == XCB_ATOM_NONE || states[1] == XCB_ATOM_NONE)
        return;
    xcb_change_property(x11, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, states);
}
