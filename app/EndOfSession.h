#pragma once

#include <functional>

// The system ends the session, and the program agrees: on Linux by SIGTERM or SIGHUP; on
// Windows it asks first (WM_QUERYENDSESSION), answered yes, then announces the end
// (WM_ENDSESSION). Until the message loop runs, that end ends the process at once with exit
// code 0, as nothing is there to shut down yet. Once the loop runs, on Linux it makes
// EndOfSessionDescriptor() readable, and the loop ends the program through its shutdown; on
// Windows, which may end the process as soon as its announcement has been handled, the
// announcement runs the EndOfSessionShutdown's shutdown itself and ends the process with exit
// code 0 (without one, it asks the loop to end). Safe to call more than once; on Windows the
// messages are watched from the toolkit's start, where it is called again.
void CatchEndOfSession();

// The descriptor the loop watches; -1 when none could be made, and on Windows.
int EndOfSessionDescriptor();

// Whether the loop takes the end of the session (true while it runs).
void SetLoopTakesEndOfSession(bool takes);

// While it exists, the shutdown that the end of the session runs from within its announcement
// where the system gives no time to leave the loop first (Windows); on Linux the loop's own end
// leads to the shutdown, and this keeps nothing.
class EndOfSessionShutdown {
public:
    explicit EndOfSessionShutdown(std::function<void()> shutDown);
    ~EndOfSessionShutdown();
    EndOfSessionShutdown(const EndOfSessionShutdown&) = delete;
    EndOfSessionShutdown& operator=(const EndOfSessionShutdown&) = delete;
};
