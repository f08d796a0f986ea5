#pragma once

// While the program starts, a fault (an invalid memory access, a trap) or an abort, as the
// toolkit's libraries end in when an allocation fails, ends the program with the failure
// report on standard error and exit code 1, instead of a crash and a core dump. The report
// is written without allocating. Safe to call more than once.
void ReportFaultsUntilStartupEnds();

// From here on those signals act as before start-up; called when the loop first waits after
// the main window is exposed, and when the program returns.
void StartupHasEnded();
