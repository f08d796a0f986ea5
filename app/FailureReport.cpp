/*
 * Turns failures outside the message loop into one report text and delivers it by whatever still
 * works: a box when a QApplication exists, otherwise standard error. PrepareFailureReports stores
 * the out-of-memory text and installs the terminate handler, which both that handler and the
 * toolkit's message hook rely on. ToolkitIsUp then sets the flag that stops the hook from taking
 * fatal messages.
 */
#include "app/FailureReport.h"

#include "app/ApplicationTitle.h"
#include "app/ExecutablePath.h"
#include "app/ErrorBox.h"
#include "runtime/Exceptions.h"

#include <QApplication>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <new>
#include <string>

// A failure of the toolkit itself, such as a display that cannot be opened. Outside any
// namespace, as its name shows in the report.
class EToolkitError : public Exception {
public:
    using Exception::Exception;
};

namespace {

constexpr qsizetype MaxModuleNameLength = 63;

std::atomic<bool> toolkitUp{false};
// Written when no memory is left, so made beforehand.
std::string outOfMemoryReport;
std::terminate_handler defaultTerminate = nullptr;

void WriteToStandardError(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void WriteOutOfMemoryReport()
{
    // Writes the stored bytes without building a string, as an allocation could fail again here;
    // the text already ends in its newline.
    std::fwrite(outOfMemoryReport.data(), 1, outOfMemoryReport.size(), stderr);
    std::fflush(stderr);
}

// An exception that escapes where nothing can catch it, such as a failed allocation inside the
// toolkit's own code, still ends in the report and exit code 1.
[[noreturn]] void OnTerminate()
{
    if (const std::exception_ptr error = std::current_exception()) {
        try {
            std::rethrow_exception(error);
        } catch (const std::bad_alloc&) {
            WriteOutOfMemoryReport();
        } catch (...) {
            std::unique_ptr<Exception> made;
            WriteToStandardError(FailureReportText(AsException(error, made), ExecutablePath()));
        }
        // Ends at once with code 1, running no static destructors or exit handlers; the writers
        // have flushed standard error themselves.
        std::_Exit(1);
    }
    // Reached when terminate was called with no exception in flight: the handler found at
    // installation decides, and abort covers its absence.
    if (defaultTerminate != nullptr)
        defaultTerminate();
    std::abort();
}

}  // namespace

QString ReportedModuleName(const QString& executablePath)
{
    return FileNameOf(executablePath).left(MaxModuleNameLength);
}

QString FailureReportText(const Exception& error, const QString& executablePath)
{
    const QString module = ReportedModuleName(executablePath);
    const QString message = QString::fromStdU16String(error.Message());
    const QString stop = !message.isEmpty() && !message.endsWith(u'.') ? QStringLiteral(".") : QString();
    // Keeps the low 32 bits, padded with zeros: 0x4a3f becomes "00004A3F".
    const QString address = QStringLiteral("%1").arg(std::uint32_t(error.Address()), 8, 16, QChar(u'0')).toUpper();
    // One arg call fills every place at once, so a "%1" inside the message or file name stays as
    // it is.
    return QStringLiteral("Exception %1 in module %2 at %3.\n%4%5")
        .arg(QString::fromStdString(error.ClassName()), module, address, message, stop);
}

void ReportFailureOutsideLoop(const Exception& error)
{
    const QString text = FailureReportText(error, ExecutablePath());
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        WriteToStandardError(text);
        return;
    }
    ShowErrorBox(QStringLiteral("Application Error"), text);
}

void PrepareFailureReports()
{
    // Filled before the handler is installed, so that the handler finds it ready; a later call
    // keeps the first text.
    if (outOfMemoryReport.empty())
        outOfMemoryReport = FailureReportText(OutOfMemoryError(), ExecutablePath()).toStdString() + '\n';
    const std::terminate_handler previous = std::set_terminate(OnTerminate);
    // On a second call the previous handler is OnTerminate itself; storing it would make it call
    // itself without end.
    if (previous != OnTerminate)
        defaultTerminate = previous;
}

bool TakeToolkitFailureMessage(QtMsgType type, const QString& message)
{
    if (message.startsWith(QLatin1String("QThread::start: Thread creation error"))) {
        WriteOutOfMemoryReport();
        std::_Exit(1);
    }
    if (type == QtFatalMsg && !toolkitUp.load()) {
        const EToolkitError error(message.trimmed().toStdU16String());
        WriteToStandardError(FailureReportText(error, ExecutablePath()));
        std::_Exit(1);
    }
    return false;
}

void ToolkitIsUp()
{
    toolkitUp.store(true);
}
