#include "app/EndOfSession.h"

#include "app/windows/EndProcess.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QPointer>

#include <cstdio>
#include <utility>

#include <windows.h>

namespace {

bool loopTakesIt = false;
std::function<void()> shutDownNow;  // the UI thread alone reads and writes these

// Every window of the toolkit's gets both messages; the first that comes decides.
class EndOfSessionFilter : public QObject, public QAbstractNativeEventFilter {
public:
    explicit EndOfSessionFilter(QCoreApplication* application) : QObject(application)
    {
        application->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            *result = TRUE;  // the main window may always close
            return true;
        }
        if (msg->message == WM_ENDSESSION) {
            if (msg->wParam != FALSE)
                EndNow();
            *result = 0;
            return true;
        }
        return false;
    }

private:
    static void EndNow()
    {
        if (!loopTakesIt)
            EndProcess(0);  // nothing to shut down yet
        if (!shutDownNow) {
            QCoreApplication::exit(0);
            return;
        }
        std::exchange(shutDownNow, nullptr)();
        std::fflush(nullptr);
        // The system may end the process as soon as this message has been handled, so it ends
        // here, past the shutdown, without the toolkit's own clean-ups.
        EndProcess(0);
    }
};

QPointer<EndOfSessionFilter> filter;

}  // namespace

void CatchEndOfSession()
{
    if (filter == nullptr && QCoreApplication::instance() != nullptr)
        filter = new EndOfSessionFilter(QCoreApplication::instance());
}

int EndOfSessionDescriptor()
{
    return -1;
}

void SetLoopTakesEndOfSession(bool takes)
{
    loopTakesIt = takes;
}

EndOfSessionShutdown::EndOfSessionShutdown(std::function<void()> shutDown)
{
    shutDownNow = std::move(shutDown);
}

EndOfSessionShutdown::~EndOfSessionShutdown()
{
    shutDownNow = nullptr;
}
