#include "runtime/ModuleOffset.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <memory>

namespace {

// Code of the test program itself, whose module is the program.
void CodeOfThisProgram() {}

TEST(ModuleOffset, IsTheAddressLessTheBaseOfItsModule)
{
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    ASSERT_NE(kernel, nullptr);
    MODULEINFO module{};
    ASSERT_NE(GetModuleInformation(GetCurrentProcess(), kernel, &module, sizeof module), 0);
    const auto* code = reinterpret_cast<const void*>(GetProcAddress(kernel, "GetTickCount"));
    const std::uintptr_t offset = ModuleOffset(code);
    EXPECT_LT(offset, std::uintptr_t(module.SizeOfImage));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(code) - offset, reinterpret_cast<std::uintptr_t>(kernel));
    const auto own = reinterpret_cast<const void*>(&CodeOfThisProgram);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(own) - ModuleOffset(own),
              reinterpret_cast<std::uintptr_t>(GetModuleHandleW(nullptr)));
    // Memory of no module: the address itself.
    const auto heap = std::make_unique<int>(0);
    EXPECT_EQ(ModuleOffset(heap.get()), reinterpret_cast<std::uintptr_t>(heap.get()));
}

// Taking an offset leaves the module's reference count as it was: a library freed afterwards
// is unloaded, as if no offset had been taken in it.
TEST(ModuleOffset, LeavesALibraryFreeToUnload)
{
    const wchar_t* const name = L"cabinet.dll";
    ASSERT_EQ(GetModuleHandleW(name), nullptr) << "the test needs a library that the process has not loaded";
    const HMODULE library = LoadLibraryW(name);
    ASSERT_NE(library, nullptr) << "no cabinet.dll";
    MODULEINFO module{};
    ASSERT_NE(GetModuleInformation(GetCurrentProcess(), library, &module, sizeof module), 0);
    const void* code = module.EntryPoint;
    EXPECT_EQ(ModuleOffset(code), reinterpret_cast<std::uintptr_t>(code) - reinterpret_cast<std::uintptr_t>(library));
    FreeLibrary(library);
    EXPECT_EQ(GetModuleHandleW(name), nullptr) << "the library is still loaded";
}

}  // namespace
