#include "ui/linux/X11Connection.h"

#include <QGuiApplication>

#include <cstdlib>
#include <cstring>

#include <xcb/xcb.h>

xcb_connection_t* X11Connection()
{
    auto* x11 = qGuiApp != nullptr ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 != nullptr ? x11->connection() : nullptr;
}

std::uint32_t X11Atom(const char* name)
{
    return X11Atoms({name}).front();
}

std::vector<std::uint32_t> X11Atoms(std::initializer_list<const char*> names)
{
    std::vector<std::uint32_t> atoms(names.size(), XCB_ATOM_NONE);
    xcb_connection_t* x11 = X11Connection();
    if (x11 == nullptr)
        return atoms;
    std::vector<xcb_intern_atom_cookie_t> cookies;
    for (const char* name : names)
        cookies.push_back(xcb_intern_atom(x11, 0, std::uint16_t(std::strlen(name)), name));
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(x11, cookies[i], nullptr)) {
            atoms[i] = reply->atom;
            std::free(reply);
        }
    }
    return atoms;
}

std::vector<std::uint32_t> X11AtomList(std::uint32_t window, std::uint32_t property)
{
    xcb_connection_t* x11 = X11Connection();
    if (x11 == nullptr || property == XCB_ATOM_NONE)
        return {};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        x11, xcb_get_property(x11, 0, window, property, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply == nullptr)
        return {};
    std::vector<std::uint32_t> atoms;
    if (reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        atoms.assign(values, values + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return atoms;
}
