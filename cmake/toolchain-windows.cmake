# 64-bit Windows with Debian's mingw-w64 (GCC, win32 threads): the windows
# presets, which scripts/cross windows uses. SDL 1.2, zlib and libpng come
# from a prefix that scripts/cross windows builds from Debian's source
# packages (scripts/lib/windows.sh) and names in PEXAVINE_WINDOWS_PREFIX in
# the environment, which the presets put in the cache.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(PEXAVINE_TRIPLET x86_64-w64-mingw32)
set(PEXAVINE_ARCH win64)

if(NOT PEXAVINE_WINDOWS_PREFIX AND DEFINED ENV{PEXAVINE_WINDOWS_PREFIX})
  set(PEXAVINE_WINDOWS_PREFIX $ENV{PEXAVINE_WINDOWS_PREFIX})
endif()
if(NOT PEXAVINE_WINDOWS_PREFIX)
  message(FATAL_ERROR "PEXAVINE_WINDOWS_PREFIX must name the prefix of the Windows libraries (scripts/cross windows makes it)")
endif()
# CMake's compiler checks read this file again in projects of their own.
set(ENV{PEXAVINE_WINDOWS_PREFIX} ${PEXAVINE_WINDOWS_PREFIX})

set(CMAKE_C_COMPILER ${PEXAVINE_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PEXAVINE_TRIPLET}-g++)
set(CMAKE_RC_COMPILER ${PEXAVINE_TRIPLET}-windres)

# Libraries and headers from the prefix and the compiler's own Windows
# headers and import libraries, never the host's.
set(CMAKE_FIND_ROOT_PATH ${PEXAVINE_WINDOWS_PREFIX} /usr/${PEXAVINE_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# FindSDL looks where SDLDIR points before anywhere else. Its include
# directory is the prefix's include/SDL, while the sources name <SDL/SDL.h>:
# the prefix's include directory is a standard one, as /usr/include is on
# Linux.
set(ENV{SDLDIR} ${PEXAVINE_WINDOWS_PREFIX})
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${PEXAVINE_WINDOWS_PREFIX}/include)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${PEXAVINE_WINDOWS_PREFIX}/include)
# FindSDL links every program that uses SDL as a windowed one (-mwindows);
# the console tools must stay console programs, with their messages and
# statuses in the console. The demo asks for a window itself.
set(MINGW32_LIBRARY mingw32 CACHE STRING "mingw's own start-up library, without -mwindows" FORCE)

# The build's own steps, test discovery and ctest start the programs
# through Wine, which finds SDL.dll in the prefix.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/lib/wine-run ${PEXAVINE_WINDOWS_PREFIX}/bin)
