#pragma once

#include <QtGlobal>

#include <string>
#include <string_view>

class QString;

// The toolkit's client buffer integration on Wayland: its way of drawing with the graphics
// stack (EGL, and the driver and compiler under it). The program draws in software into
// shared memory and needs none. Before 6.8 the toolkit loads it with the first window anyway,
// only to learn whether it may draw title bars of its own, and draws none without it; 6.8
// loads it only for drawing with it. So before 6.8, where the compositor draws the title bars
// (it offers the decoration protocol, as KWin and sway do), the program asks for none: "none"
// for a session that names no integration itself (QT_WAYLAND_CLIENT_BUFFER_INTEGRATION, from
// userChoice), and the toolkit's version as it gives it ("6.4.2"); empty where the toolkit's
// own choice stands. Where the toolkit draws the title bars (weston) it keeps its integration.
std::string BufferIntegrationFor(std::string_view userChoice, bool compositorDrawsTitleBars,
                                 std::string_view toolkitVersion);

// Sets QT_WAYLAND_CLIENT_BUFFER_INTEGRATION by the rule above, asking the session's compositor
// whether it offers the decoration protocol. Called before the toolkit starts.
void ChooseBufferIntegration();

// True for the toolkit's notices that it loaded no integration, once the program has asked
// for none: they say what the program chose, and nothing a user can act on.
bool TakeBufferIntegrationNotice(QtMsgType type, const QString& message);
