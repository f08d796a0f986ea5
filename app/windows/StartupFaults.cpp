#include "app/StartupFaults.h"

#include "app/ExecutablePath.h"
#include "app/FailureReport.h"
#include "app/windows/EndProcess.h"

#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cwchar>

#include <windows.h>

namespace {

struct Fault {
    DWORD code;
    const wchar_t* className;
    const wchar_t* message;
};

constexpr std::array<Fault, 12> Faults{{
    {EXCEPTION_ACCESS_VIOLATION, L"EAccessViolation", L"Access violation."},
    {EXCEPTION_IN_PAGE_ERROR, L"EAccessViolation", L"Access violation."},
    {EXCEPTION_DATATYPE_MISALIGNMENT, L"EAccessViolation", L"Access violation."},
    {EXCEPTION_ARRAY_BOUNDS_EXCEEDED, L"ERangeError", L"Range check error."},
    {EXCEPTION_STACK_OVERFLOW, L"EStackOverflow", L"Stack overflow."},
    {EXCEPTION_BREAKPOINT, L"EBreakpoint", L"Trace or breakpoint trap."},
    {EXCEPTION_SINGLE_STEP, L"EBreakpoint", L"Trace or breakpoint trap."},
    {EXCEPTION_ILLEGAL_INSTRUCTION, L"EPrivilege", L"Illegal instruction."},
    {EXCEPTION_PRIV_INSTRUCTION, L"EPrivilege", L"Privileged instruction."},
    {EXCEPTION_INT_DIVIDE_BY_ZERO, L"EDivByZero", L"Division by zero."},
    {EXCEPTION_INT_OVERFLOW, L"EIntOverflow", L"Integer overflow."},
    {STATUS_NO_MEMORY, L"EOutOfMemory", L"Out of memory."},
}};
const Fault Abort{0, L"EAbort", L"Aborted."};
const Fault External{0, L"EExternalException", L"External exception."};

// Made before any fault can happen: the filter neither allocates nor takes a lock of its own.
wchar_t moduleName[64] = L"";
std::uintptr_t executableBase = 0;
LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;
void (*previousAbort)(int) = SIG_DFL;
std::atomic<bool> armed{false};
std::atomic<bool> reporting{false};

// Appends `text` to the report, cut where the buffer ends.
void Append(wchar_t* report, std::size_t size, const wchar_t* text)
{
    std::size_t length = std::wcslen(report);
    while (*text != L'\0' && length + 1 < size)
        report[length++] = *text++;
    report[length] = L'\0';
}

void WriteToStandardError(const wchar_t* report)
{
    const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
    if (error == nullptr || error == INVALID_HANDLE_VALUE)
        return;
    char bytes[1024];
    const int length = WideCharToMultiByte(CP_UTF8, 0, report, -1, bytes, sizeof bytes, nullptr, nullptr);
    if (length <= 1)
        return;
    DWORD written = 0;
    WriteFile(error, bytes, DWORD(length - 1), &written, nullptr);
}

[[noreturn]] void Report(const Fault& fault, std::uintptr_t code)
{
    // One report, from the first thread that faults; the others wait for the end.
    if (reporting.exchange(true)) {
        for (;;)
            Sleep(INFINITE);
    }
    // The address as every report shows it: the failing code less the program's own base.
    const auto address = std::uint32_t(code != 0 ? code - executableBase : 0);
    wchar_t hex[9];
    for (int digit = 0; digit < 8; ++digit)
        hex[digit] = L"0123456789ABCDEF"[(address >> (28 - 4 * digit)) & 0xF];
    hex[8] = L'\0';
    wchar_t report[512] = L"";
    for (const wchar_t* part : {L"Exception ", fault.className, L" in module ", static_cast<const wchar_t*>(moduleName),
                                L" at ", static_cast<const wchar_t*>(hex), L".\n", fault.message})
        Append(report, std::size(report), part);
    // The box needs the toolkit's windows up: until then no box of the program can show.
    if (QGuiApplication::instance() != nullptr) {
        MessageBoxW(nullptr, report, L"Application Error", MB_OK | MB_ICONERROR | MB_TASKMODAL);
    } else {
        Append(report, std::size(report), L"\n");
        WriteToStandardError(report);
    }
    EndProcess(1);
}

// The C++ run-time's own exceptions travel as system exceptions of the compiler's codes
// ("GCC" in their low bytes), which the run-time's filter turns back to std::terminate.
bool OfTheCompiler(DWORD code)
{
    return (code & 0x00FFFFFFu) == 0x00474343u;
}

LONG WINAPI OnStartupFault(EXCEPTION_POINTERS* exception)
{
    const DWORD code = exception->ExceptionRecord->ExceptionCode;
    if (OfTheCompiler(code) && previousFilter != nullptr)
        return previousFilter(exception);
    const Fault* fault = std::find_if(Faults.begin(), Faults.end(), [&](const Fault& f) { return f.code == code; });
    Report(fault != Faults.end() ? *fault : External,
           reinterpret_cast<std::uintptr_t>(exception->ExceptionRecord->ExceptionAddress));
}

extern "C" void OnAbort(int)
{
    // The return address of the handler is inside the run-time's abort: no code of the program's.
    Report(Abort, 0);
}

}  // namespace

void ReportFaultsUntilStartupEnds()
{
    if (armed.exchange(true))
        return;
    const std::wstring name = ReportedModuleName(ExecutablePath()).toStdWString();
    const std::size_t length = std::min(name.size(), std::size(moduleName) - 1);
    std::copy_n(name.begin(), length, moduleName);
    moduleName[length] = L'\0';
    executableBase = reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr));
    // A fault from an exhausted stack still has a little stack to report on.
    ULONG reserve = 32 * 1024;
    SetThreadStackGuarantee(&reserve);
    previousFilter = SetUnhandledExceptionFilter(OnStartupFault);
    previousAbort = std::signal(SIGABRT, OnAbort);
}

void StartupHasEnded()
{
    if (!armed.exchange(false))
        return;
    SetUnhandledExceptionFilter(previousFilter);
    std::signal(SIGABRT, previousAbort == SIG_ERR ? SIG_DFL : previousAbort);
}
