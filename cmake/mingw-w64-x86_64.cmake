# Cross build for 64-bit Windows with Debian's mingw-w64 (posix threads
# flavour, which std::thread needs). Test programs run under wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RAVELO_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RAVELO_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RAVELO_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RAVELO_MINGW_PREFIX}-windres)

# Libraries and headers come from the mingw sysroot only, never from the
# Linux system; programs (code generators) still come from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${RAVELO_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Header-only host packages through find modules of their own (see there).
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/cross)

# gtest_discover_tests and ctest start the Windows programs through wine.
get_filename_component(RAVELO_SOURCE_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${RAVELO_SOURCE_ROOT}/scripts/wine-run)
