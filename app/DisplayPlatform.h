#pragma once

#include <string>
#include <string_view>

// The toolkit's display platform for a session, from the platform the user names (QT_QPA_PLATFORM),
// the session's Wayland display, X display and desktop names (XDG_CURRENT_DESKTOP, a list
// separated by colons), and the toolkit's version as it gives it ("6.8.2"); empty where the
// toolkit's own choice stands, and always where the user names a platform: that one stands.
//
// GNOME's compositor draws no title bars for Wayland clients. Before 6.8 the toolkit's stand-in
// there looks foreign and cannot make the error box a dialog attached to the main window; through
// Xwayland the window gets GNOME's own title bar, and the box is attached to it, modal and
// placed over it, without an entry of its own in the overview. From 6.8 on the toolkit draws
// GNOME's style of title bar with the desktop's buttons, attaches the box through the dialog
// protocol and follows fractional and changing scales, where an X client is blurred or spread
// over the screen: it stays native. Wayland stays the fallback where no X server answers.
// Every other compositor keeps the program a native client.
std::string DisplayPlatformFor(std::string_view userPlatform, std::string_view waylandDisplay,
                               std::string_view display, std::string_view desktops,
                               std::string_view toolkitVersion);

// Sets QT_QPA_PLATFORM from the session's environment where the rule above asks for it.
// Called before the toolkit starts.
void ChooseDisplayPlatform();
