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
if(ZIZ_WINDOWS_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZIZ_WINDOWS_EMULATOR})
endif()
