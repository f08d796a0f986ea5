#pragma once

#include <QString>
#include <QtGlobal>

class Exception;

// The executable's file name as the report shows it: its folders stripped, at most 63 characters.
QString ReportedModuleName(const QString& executablePath);

// "Exception <class> in module <file> at <address>.\n<message>[.]" for a failure outside the
// message loop: the file name keeps its extension, the address has eight hexadecimal digits.
QString FailureReportText(const Exception& error, const QString& executablePath);

// Shows the report in an "Application Error" box when the toolkit is up, else writes it to
// standard error.
void ReportFailureOutsideLoop(const Exception& error);

// Makes the report for exhausted memory while memory is there, and has an exception that
// escapes where nothing can catch it (std::terminate) reported on standard error with exit
// code 1, instead of an abort. Needs the error classes made; safe to call more than once.
void PrepareFailureReports();

// For the handler of the toolkit's messages. Until the toolkit is up, a fatal toolkit message
// (no display, say) becomes the report on standard error and the end of the program with exit
// code 1, instead of an abort. At any time, a thread the toolkit cannot start ends the program
// the same way as exhausted memory: the toolkit would wait for that thread for ever, and no
// box could show without it. False for any other message.
bool TakeToolkitFailureMessage(QtMsgType type, const QString& message);

// From here on a fatal toolkit message ends the program as the toolkit itself would.
void ToolkitIsUp();
