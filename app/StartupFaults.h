#pragma once

// While the program starts, a fault (an invalid memory access, a trap) or an abort, as the
// toolkit's libraries end in when an allocation fails, ends the program with the failure
// report on standard error and exit code 1, instead of a crash and a core dump. The report
// is written without allocating. Safe to call more than once.
void ReportFaultsUntilStartupEnds();

// From here on those signals act as before start-up; called once the main window has been
// painted, and when start-up fails.
void StartupHasEnded();
