# Cross-building for 64-bit Windows with Debian's MinGW-w64 compilers (POSIX threads, for
# std::thread and std::jthread). ZIZ_WINDOWS_ROOT names a folder laid out like a prefix with
# what the build needs beyond the compiler's own libraries: the toolkit built for Windows,
# GoogleTest built by the same compiler, Boost's headers.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZIZ_WINDOWS_ROOT)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# Libraries, headers and packages from the compiler's tree and that folder, never the build
# machine's own; programs (the toolkit's code generators) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ZIZ_WINDOWS_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Hardened as far as GCC goes for Windows, for the toolkit and the program alike: the stack
# protector and the fortified functions, both from GCC's libssp (its DLL goes beside the
# programs); the linker keeps ASLR with high entropy and DEP on by default. GCC has no Control
# Flow Guard for this target.
set(ziz_hardening "-fstack-protector-strong -D_FORTIFY_SOURCE=2")
set(CMAKE_C_FLAGS_INIT "${ziz_hardening}")
set(CMAKE_CXX_FLAGS_INIT "${ziz_hardening}")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fstack-protector-strong")
endforeach()
if(ZIZ_WINDOWS_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZIZ_WINDOWS_EMULATOR})
endif()
