#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// A desktop session also ends by taking the display away: the X server or the Wayland
// compositor goes, and the toolkit, finding its connection broken, would say so and end the
// program with code 1. While a DisplayLossWatch exists, that moment runs `shutDown` instead and
// ends the process with code 0. Start-up, before any watch, keeps the toolkit's own failure.
class DisplayLossWatch {
public:
    explicit DisplayLossWatch(std::function<void()> shutDown);
    ~DisplayLossWatch();
    DisplayLossWatch(const DisplayLossWatch&) = delete;
    DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;
};

// For the handler of the toolkit's messages: while a watch exists, a message that comes once
// the connection to the display is broken ends the session as above and does not return;
// while that shutdown runs, every message is taken, to go no further. False for the rest.
bool TakeDisplayLossMessage(QtMsgType type, const QString& message);
