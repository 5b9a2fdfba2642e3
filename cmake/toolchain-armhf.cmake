# 32-bit ARM with hardware floating point (Debian armhf): used by
# the armhf presets, which scripts/cross armhf uses.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(PEXAVINE_TRIPLET arm-linux-gnueabihf)
set(PEXAVINE_ARCH armhf)
set(PEXAVINE_QEMU qemu-arm)
# GCC notes that GCC 7.1 changed how some std:: types are passed on ARM;
# everything here is built by one compiler, so the note is noise.
set(CMAKE_CXX_FLAGS_INIT "-Wno-psabi")
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-debian-cross.cmake)
