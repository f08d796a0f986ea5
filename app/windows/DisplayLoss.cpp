#include "app/DisplayLoss.h"

// Windows' display does not go away under a running program: a session ends only through its
// announcement (EndOfSession), so there is nothing to watch.
DisplayLossWatch::DisplayLossWatch(std::function<void()>) {}

DisplayLossWatch::~DisplayLossWatch() = default;

bool TakeDisplayLossMessage(QtMsgType, const QString&)
{
    return false;
}
