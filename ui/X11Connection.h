#pragma once

struct xcb_connection_t;

// The application's connection to its X server; null on any other platform (Wayland, or the
// offscreen platform, which offers the X11 interface without a connection).
xcb_connection_t* X11Connection();
