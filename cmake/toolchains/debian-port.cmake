# Cross-building the counting and its unit tests for one more Debian architecture with the
# distribution's cross compiler alone, no foreign packages: ZIZ_TRIPLET names the compiler
# (s390x-linux-gnu, ...), whose own libraries the tests run on under user-mode emulation, and
# ZIZ_PORT_ROOT a folder laid out like / with what the tests need beyond them (GoogleTest
# built by the same compiler, Boost's headers).
set(CMAKE_SYSTEM_NAME Linux)
if(NOT ZIZ_TRIPLET)
  message(FATAL_ERROR "Set ZIZ_TRIPLET to the cross compiler's triplet, e.g. s390x-linux-gnu")
endif()
# The try-compile projects read this file again and need the same choice.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ZIZ_TRIPLET ZIZ_EMULATOR ZIZ_PORT_ROOT)
string(REGEX MATCH "^[^-]+" CMAKE_SYSTEM_PROCESSOR "${ZIZ_TRIPLET}")
set(CMAKE_C_COMPILER ${ZIZ_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${ZIZ_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${ZIZ_TRIPLET})
if(ZIZ_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ZIZ_EMULATOR} -L /usr/${ZIZ_TRIPLET})
endif()
# Libraries, headers and packages from those two trees, never the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${ZIZ_TRIPLET} ${ZIZ_PORT_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
