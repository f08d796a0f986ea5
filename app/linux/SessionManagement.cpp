#include "app/SessionManagement.h"

#include <X11/ICE/ICElib.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The library's own handler ends the process. Returning marks the connection dead; the toolkit
// still watches its descriptor, which would now read as closed for ever and keep the program
// awake, so that descriptor becomes a pipe that never has anything to read.
void OnSessionManagerGone(IceConn connection)
{
    const int descriptor = IceConnectionNumber(connection);
    int quiet[2];
    if (descriptor < 0 || ::pipe2(quiet, O_CLOEXEC) != 0)
        return;
    ::dup3(quiet[0], descriptor, O_CLOEXEC);
    ::close(quiet[0]);
    // quiet[1] stays open, so that the pipe never reads as closed.
}

}  // namespace

void KeepRunningWhenTheSessionManagerGoes()
{
    IceSetIOErrorHandler(OnSessionManagerGone);
}
