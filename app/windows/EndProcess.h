#pragma once

// Ends the process at once with `code`, as _exit does: no clean-up of the run-time or the
// toolkit, for the end of the session and the report of a fault, where none may run.
[[noreturn]] void EndProcess(unsigned int code);
