#include "runtime/FaultTrap.h"

#include "runtime/ArithmeticMode.h"
#include "runtime/X87Mode.h"
#include "runtime/Exceptions.h"

#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <ucontext.h>

namespace {

// Overflow, zero-divide and invalid-operation faults unmasked; otherwise the counting mode.
constexpr std::uint16_t TrappingControlWord = CountingControlWord & ~std::uint16_t{0x0D};

constexpr int OverflowFault = 1;
constexpr int ZeroDivideFault = 2;
constexpr int InvalidFault = 3;

thread_local sigjmp_buf* activeTrap = nullptr;
struct sigaction previousAction {};

int FaultOf(const void* signalContext)
{
    const auto* context = static_cast<const ucontext_t*>(signalContext);
    const auto* unit = context->uc_mcontext.fpregs;
    // The saved status word: "swd" in the 64-bit signal context, "sw" in the 32-bit one.
#if defined(__x86_64__)
    const unsigned status = unit != nullptr ? unsigned(unit->swd) : 0u;
#else
    const unsigned status = unit != nullptr ? unsigned(unit->sw) : 0u;
#endif
    if ((status & 0x08) != 0)
        return OverflowFault;
    if ((status & 0x04) != 0)
        return ZeroDivideFault;
    return InvalidFault;
}

extern "C" void OnFloatingPointFault(int signal, siginfo_t* info, void* context)
{
    if (activeTrap == nullptr) {
        // Not a fault of a trapped computation: whatever handled it before handles it.
        if ((previousAction.sa_flags & SA_SIGINFO) != 0 && previousAction.sa_sigaction != nullptr)
            previousAction.sa_sigaction(signal, info, context);
        else if (previousAction.sa_handler != SIG_IGN && previousAction.sa_handler != SIG_DFL)
            previousAction.sa_handler(signal);
        else
            std::signal(signal, SIG_DFL);
        return;
    }
    // Leaves the frames of the computation, which hold only plain numbers.
    siglongjmp(*activeTrap, FaultOf(context));
}

void InstallFaultHandler()
{
    static const bool installed = [] {
        struct sigaction action {};
        action.sa_sigaction = OnFloatingPointFault;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigaction(SIGFPE, &action, &previousAction);
        return true;
    }();
    (void)installed;
}

[[noreturn]] void Raise(int fault)
{
    if (fault == OverflowFault)
        throw EOverflow();
    if (fault == ZeroDivideFault)
        throw EZeroDivide();
    throw EInvalidOp();
}

}  // namespace

Extended RunTrapped(Extended (*body)(void*), void* context)
{
    InstallFaultHandler();
    sigjmp_buf trap;
    sigjmp_buf* const outer = activeTrap;
    const std::uint16_t callerControlWord = X87ControlWord();
    const std::uint32_t callerMxcsr = Mxcsr();
    if (const int fault = sigsetjmp(trap, 1); fault != 0) {
        activeTrap = outer;
        SetArithmeticMode();  // the unit's state went with the fault
        SetX87ControlWord(callerControlWord);
        SetMxcsr(callerMxcsr);
        Raise(fault);
    }
    activeTrap = &trap;
    asm volatile("fnclex");  // no stale flag may fault the first operation
    SetX87ControlWord(TrappingControlWord);
    SetMxcsr(CountingMxcsr);
    const Extended result = body(context);
    asm volatile("fwait");  // a fault of the last operation shows here, inside the trap
    // The flags left are of masked faults; under a caller's word that unmasks one, the next
    // x87 instruction would fault outside the trap, and a handler that returns would loop.
    asm volatile("fnclex");
    SetX87ControlWord(callerControlWord);
    SetMxcsr(callerMxcsr);
    activeTrap = outer;
    return result;
}
