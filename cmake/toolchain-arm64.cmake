# 64-bit ARM (Debian arm64): the arm64 presets, which scripts/cross arm64 uses.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(PEXAVINE_TRIPLET aarch64-linux-gnu)
set(PEXAVINE_ARCH arm64)
set(PEXAVINE_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/toolchain-debian-cross.cmake)
