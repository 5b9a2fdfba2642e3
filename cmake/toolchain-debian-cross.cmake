# Shared by the ARM toolchain files: Debian's cross compiler for
# PEXAVINE_TRIPLET, libraries and headers from a sysroot of Debian's own
# packages for that architecture (scripts/cross makes it and sets
# PEXAVINE_SYSROOT in the environment, which the presets put in the cache),
# and programs of that architecture run through
# qemu-user, since containers have no binfmt_misc to start them directly.
set(CMAKE_SYSTEM_NAME Linux)

if(NOT PEXAVINE_SYSROOT AND DEFINED ENV{PEXAVINE_SYSROOT})
  set(PEXAVINE_SYSROOT $ENV{PEXAVINE_SYSROOT})
endif()
if(NOT PEXAVINE_SYSROOT)
  message(FATAL_ERROR "PEXAVINE_SYSROOT must name the ${PEXAVINE_TRIPLET} sysroot (scripts/cross makes it)")
endif()
# CMake's compiler checks read this file again in projects of their own.
set(ENV{PEXAVINE_SYSROOT} ${PEXAVINE_SYSROOT})

set(CMAKE_C_COMPILER ${PEXAVINE_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${PEXAVINE_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${PEXAVINE_TRIPLET})

# Headers and libraries only from the sysroot; the compiler keeps its own
# C library, so the sysroot holds no second copy of those headers.
set(CMAKE_FIND_ROOT_PATH ${PEXAVINE_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The linker follows the sysroot libraries' own dependencies there. The C++
# runtime is linked in, so the programs run on a device whatever its GCC.
set(PEXAVINE_CROSS_LINK_FLAGS
    "-Wl,-rpath-link,${PEXAVINE_SYSROOT}/lib/${PEXAVINE_TRIPLET}:${PEXAVINE_SYSROOT}/usr/lib/${PEXAVINE_TRIPLET}:${PEXAVINE_SYSROOT}/usr/lib/${PEXAVINE_TRIPLET}/pulseaudio -static-libstdc++ -static-libgcc")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${PEXAVINE_CROSS_LINK_FLAGS}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${PEXAVINE_CROSS_LINK_FLAGS}")
# No run path into the sysroot: the programs find their libraries in the
# system's directories, on the device as under the emulator.
set(CMAKE_SKIP_RPATH ON CACHE BOOL "No run paths in the cross builds" FORCE)

# The build's own steps (the asset and music makers), test discovery and
# ctest start the programs through the emulator.
set(CMAKE_CROSSCOMPILING_EMULATOR ${PEXAVINE_QEMU} -L ${PEXAVINE_SYSROOT})
