#include "app/StartupFaults.h"

#include "app/ExecutablePath.h"
#include "app/FailureReport.h"

#include <dlfcn.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>

namespace {

struct Fault {
    int signal;
    const char* className;
    const char* message;
};

constexpr std::array<Fault, 4> Faults{{
    {SIGSEGV, "EAccessViolation", "Access violation."},
    {SIGBUS, "EAccessViolation", "Access violation."},
    {SIGTRAP, "EBreakpoint", "Trace or breakpoint trap."},
    {SIGABRT, "EAbort", "Aborted."},
}};

// Made before any fault can happen: the handler may neither allocate nor take a lock.
char moduleName[4 * 63 + 1] = "";  // the longest module name in UTF-8
std::uintptr_t executableBase = 0;
std::array<struct sigaction, Faults.size()> previous{};
std::atomic<bool> armed{false};
std::atomic<bool> reporting{false};
alignas(16) char alternateStack[64 * 1024];

void WriteAll(const char* text, std::size_t length)
{
    while (length > 0) {
        const ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= std::size_t(written);
    }
}

void Write(const char* text)
{
    WriteAll(text, std::strlen(text));
}

std::uintptr_t FaultingCode(const void* context)
{
    const auto* machine = &static_cast<const ucontext_t*>(context)->uc_mcontext;
#if defined(__x86_64__)
    return std::uintptr_t(machine->gregs[REG_RIP]);
#elif defined(__i386__)
    return std::uintptr_t(machine->gregs[REG_EIP]);
#elif defined(__aarch64__)
    return std::uintptr_t(machine->pc);
#elif defined(__arm__)
    return std::uintptr_t(machine->arm_pc);
#else
    (void)machine;
    return 0;
#endif
}

extern "C" void OnStartupFault(int signal, siginfo_t*, void* context)
{
    // One report, from the first thread that faults; the others wait for the end.
    if (reporting.exchange(true)) {
        for (;;)
            ::pause();
    }
    const Fault* fault = std::find_if(Faults.begin(), Faults.end(), [&](const Fault& f) { return f.signal == signal; });
    // The address as every report shows it: the failing code less the program's own base;
    // 0 where the failing code cannot be read.
    const std::uintptr_t code = FaultingCode(context);
    const auto address = std::uint32_t(code != 0 ? code - executableBase : 0);
    char hex[9];
    for (int digit = 0; digit < 8; ++digit)
        hex[digit] = "0123456789ABCDEF"[(address >> (28 - 4 * digit)) & 0xF];
    hex[8] = '\0';
    Write("Exception ");
    Write(fault->className);
    Write(" in module ");
    Write(moduleName);
    Write(" at ");
    Write(hex);
    Write(".\n");
    Write(fault->message);
    Write("\n");
    ::_exit(1);
}

}  // namespace

void ReportFaultsUntilStartupEnds()
{
    if (armed.exchange(true))
        return;
    const QByteArray name = ReportedModuleName(ExecutablePath()).toUtf8().left(sizeof moduleName - 1);
    std::memcpy(moduleName, name.constData(), std::size_t(name.size()));
    moduleName[name.size()] = '\0';
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ReportFaultsUntilStartupEnds), &info) != 0)
        executableBase = reinterpret_cast<std::uintptr_t>(info.dli_fbase);

    // A fault from an exhausted stack still has a stack to report on.
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);

    struct sigaction action {};
    action.sa_sigaction = OnStartupFault;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (std::size_t i = 0; i < Faults.size(); ++i)
        sigaction(Faults[i].signal, &action, &previous[i]);
}

void StartupHasEnded()
{
    if (!armed.exchange(false))
        return;
    for (std::size_t i = 0; i < Faults.size(); ++i)
        sigaction(Faults[i].signal, &previous[i], nullptr);
}
