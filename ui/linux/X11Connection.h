#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

struct xcb_connection_t;

// The application's connection to its X server; null on any other platform (Wayland, or the
// offscreen platform, which offers the X11 interface without a connection).
xcb_connection_t* X11Connection();

// The atom of that name on the application's X server; none (0) without one.
std::uint32_t X11Atom(const char* name);

// The atoms of those names, in their order, asked for together: one wait for the server, not
// one for each.
std::vector<std::uint32_t> X11Atoms(std::initializer_list<const char*> names);

// The atoms that the property holds on the window, as its X server has them now;
// none where the window lacks it or there is no X server.
std::vector<std::uint32_t> X11AtomList(std::uint32_t window, std::uint32_t property);
