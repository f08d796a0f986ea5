#include "app/windows/EndProcess.h"

#include <windows.h>

void EndProcess(unsigned int code)
{
    TerminateProcess(GetCurrentProcess(), code);
    ExitProcess(code);
}
