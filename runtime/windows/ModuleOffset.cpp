#include "runtime/ModuleOffset.h"

#include <windows.h>

std::uintptr_t ModuleOffset(const void* code)
{
    // The module's handle is its base address; asking by address leaves its reference count alone.
    HMODULE module = nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(code);
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCWSTR>(code), &module) != 0 && module != nullptr)
        return address - reinterpret_cast<std::uintptr_t>(module);
    return address;
}
