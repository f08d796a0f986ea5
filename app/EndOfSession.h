#pragma once

// SIGTERM and SIGHUP: the system ends the session, and the program agrees. Until the message
// loop runs, such a signal ends the process at once with exit code 0, as nothing is there to
// shut down yet; once the loop runs, it makes EndOfSessionDescriptor() readable, and the loop
// ends the program through its shutdown. Safe to call more than once.
void CatchEndOfSession();

// The descriptor the loop watches; -1 when none could be made.
int EndOfSessionDescriptor();

// Whether the loop takes the end of the session (true while it runs).
void SetLoopTakesEndOfSession(bool takes);
