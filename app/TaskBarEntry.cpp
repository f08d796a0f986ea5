#include "app/TaskBarEntry.h"

#include "app/X11Connection.h"

#include <QString>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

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
        const char name[] = "UTF8_STRING";
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            x11, xcb_intern_atom(x11, 0, sizeof name - 1, name), nullptr);
        if (reply == nullptr)
            return;
        type = reply->atom;
        std::free(reply);
    }
    xcb_change_property(x11, XCB_PROP_MODE_REPLACE, xcb_window_t(window.winId()), XCB_ATOM_WM_ICON_NAME,
                        type, 8, std::uint32_t(bytes.size()), bytes.constData());
}
