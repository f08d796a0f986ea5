#include "app/TaskBarEntry.h"

#include "ui/X11Connection.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

namespace {

xcb_atom_t Atom(xcb_connection_t* x11, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(x11, xcb_intern_atom(x11, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    if (reply == nullptr)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

}  // namespace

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
        type = Atom(x11, "UTF8_STRING");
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
    const xcb_atom_t states[] = {Atom(x11, "_NET_WM_STATE_SKIP_TASKBAR"), Atom(x11, "_NET_WM_STATE_SKIP_PAGER")};
    const xcb_atom_t state = Atom(x11, "_NET_WM_STATE");
    if (state == XCB_ATOM_NONE || states[0] == XCB_ATOM_NONE || states[1] == XCB_ATOM_NONE)
        return;
    xcb_change_property(x11, XCB_PROP_MODE_APPEND, id, state, XCB_ATOM_ATOM, 32, 2, states);
}
