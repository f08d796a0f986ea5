#pragma once

#include <string>
#include <string_view>

// The toolkit's display platform for a session that names none itself (QT_QPA_PLATFORM), from
// the session's Wayland display, X display and desktop names (XDG_CURRENT_DESKTOP, a list
// separated by colons); empty where the toolkit's own choice stands.
//
// GNOME's compositor draws no title bars for Wayland clients, and there the toolkit's stand-in
// looks foreign and cannot make the error box a dialog attached to the main window; through
// Xwayland the window gets GNOME's own title bar, and the box is attached to it, modal and
// placed over it, without an entry of its own in the overview. Wayland stays the fallback
// where no X server answers. Every other compositor keeps the program a native client.
std::string DisplayPlatformFor(std::string_view waylandDisplay, std::string_view display,
                               std::string_view desktops);

// Sets QT_QPA_PLATFORM from the session's environment where the rule above asks for it.
// Called before the toolkit starts.
void ChooseDisplayPlatform();
