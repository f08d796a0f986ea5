/*
 * Asks the dynamic loader which module contains an address and subtracts that module's load base
 * from it.
 */
#include "runtime/ModuleOffset.h"

#include <dlfcn.h>

std::uintptr_t ModuleOffset(const void* code)
{
    Dl_info info{};
    const auto address = reinterpret_cast<std::uintptr_t>(code);
    if (dladdr(code, &info) != 0 && info.dli_fbase != nullptr)
        return address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
    return address;
}
