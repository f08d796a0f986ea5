#include "app/SessionManagement.h"

// Windows has no session manager to join: the session's end comes as a window message.
void KeepRunningWhenTheSessionManagerGoes() {}
