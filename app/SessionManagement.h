#pragma once

// The program joins the desktop's session through the toolkit when SESSION_MANAGER names one.
// Should the session manager go away while the program runs, the program goes on as if it
// had never joined, instead of ending with code 1 as the session library would have it.
// Before the toolkit starts.
void KeepRunningWhenTheSessionManagerGoes();
