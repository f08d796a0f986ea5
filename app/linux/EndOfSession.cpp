#include "app/EndOfSession.h"

#include <atomic>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Written by the signal handler, read by the loop: the only work done inside the handler.
int endOfSessionPair[2] = {-1, -1};
std::atomic<bool> loopTakesIt{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read inside a signal handler");

extern "C" void OnEndOfSession(int)
{
    if (!loopTakesIt.load() || endOfSessionPair[1] < 0)
        ::_exit(0);
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(endOfSessionPair[1], &byte, 1);
}

}  // namespace

void CatchEndOfSession()
{
    static const bool caught = [] {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, endOfSessionPair) != 0)
            endOfSessionPair[0] = endOfSessionPair[1] = -1;
        struct sigaction action {};
        action.sa_handler = OnEndOfSession;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGTERM, &action, nullptr);
        sigaction(SIGHUP, &action, nullptr);
        return true;
    }();
    (void)caught;
}

int EndOfSessionDescriptor()
{
    return endOfSessionPair[0];
}

void SetLoopTakesEndOfSession(bool takes)
{
    loopTakesIt.store(takes);
}

// The loop's end after the signal leads to the shutdown; nothing to keep.
EndOfSessionShutdown::EndOfSessionShutdown(std::function<void()>) {}

EndOfSessionShutdown::~EndOfSessionShutdown() = default;
