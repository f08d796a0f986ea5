#pragma once

// While the program starts, a fault (an invalid memory access, a trap) or an abort, as the
// toolkit's libraries end in when an allocation fails, ends the program with the failure
// report and exit code 1, instead of a crash and a core dump (Linux) or the system's own crash
// report (Windows). On Linux the report goes to standard error; on Windows it is the
// "Application Error" box once the toolkit is up, else standard error. The program's own part
// of the report is made without allocating. Safe to call more than once.
void ReportFaultsUntilStartupEnds();

// From here on those faults act as before start-up; called when the loop first waits after
// the main window is exposed, and when the program returns.
void StartupHasEnded();
