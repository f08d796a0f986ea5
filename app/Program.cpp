#include "app/Program.h"

#include "app/Application.h"
#include "app/BufferIntegration.h"
#include "app/DisplayLoss.h"
#include "app/DisplayPlatform.h"
#include "app/EndOfSession.h"
#include "app/FailureReport.h"
#include "app/LocaleSettings.h"
#include "app/SessionManagement.h"
#include "app/StartupFaults.h"
#include "app/StartupMemory.h"
#include "app/ToolkitMessages.h"
#include "runtime/ArithmeticMode.h"
#include "runtime/Exceptions.h"
#include "ui/Cel_Farh.h"

#include <memory>

namespace {

void Probe(const StartupProbe& probe, StartupStep step)
{
    if (probe)
        probe(step);
}

}  // namespace

int RunProgram(int argc, char** argv, const StartupProbe& probe)
{
    std::unique_ptr<TApplication> Application;
    // The application shutdown: the main window hidden, then destroyed.
    const auto shutDown = [&] {
        Probe(probe, StartupStep::Shutdown);
        Application->DestroyForms();
    };
    CatchEndOfSession();
    try {
        ReportFaultsUntilStartupEnds();
        Probe(probe, StartupStep::ArithmeticMode);
        SetArithmeticMode();
        Probe(probe, StartupStep::ErrorClasses);
        InitializeErrorClasses();
        PrepareFailureReports();
        ReadFormatSettings();
        EnsureRoomForStartup();
        Probe(probe, StartupStep::Platform);
        HandleToolkitMessages();
        ChooseDisplayPlatform();
        ChooseBufferIntegration();
        KeepRunningWhenTheSessionManagerGoes();
        Application = std::make_unique<TApplication>(argc > 0 ? argv[0] : nullptr);
        ToolkitIsUp();
        Probe(probe, StartupStep::Initialize);
        Application->Initialize();
        Application->CreateForm(Form1, [&] { Probe(probe, StartupStep::CreateForm); });
        Probe(probe, StartupStep::Run);
        {
            // The session may also end by taking the display away, in the middle of the loop.
            const DisplayLossWatch displayLoss(shutDown);
            const EndOfSessionShutdown endOfSession(shutDown);
            Application->Run();
        }
        shutDown();
        Application.reset();
        StartupHasEnded();
        return 0;
    } catch (...) {
        StartupHasEnded();
        SetArithmeticMode();
        std::unique_ptr<Exception> made;
        ReportFailureOutsideLoop(AsException(std::current_exception(), made));
        if (Application)
            Application->DestroyForms();
        return 1;
    }
}
