# The flags of every build of the tree, and of the archive library's own
# build (archive/CMakeLists.txt on its own): the language, the warnings, the
# flags that keep the bytes the same on every machine, the sanitizers and
# the hardening. Included right after project().
set(CMAKE_CXX_STANDARD 17)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()

option(PEXAVINE_WERROR "Treat warnings as errors" OFF)
option(PEXAVINE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(PEXAVINE_FUZZ "Build the libFuzzer targets (needs clang)" OFF)

add_compile_options(-Wall -Wextra)
# The same bytes on every machine: no fused multiply-add unless the source
# asks for one, since a fused result can round an edge or a floor the other
# way on processors that have the instruction.
add_compile_options(-ffp-contract=off)
# Large-file interfaces on 32-bit systems too: without them an armhf build's
# readdir fails on file systems whose directory offsets or inode numbers do
# not fit 32 bits, and a tool would take a readable folder for a broken one.
add_compile_definitions(_FILE_OFFSET_BITS=64)
if(PEXAVINE_WERROR)
  add_compile_options(-Werror)
endif()
if(PEXAVINE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
# Hardening on every native build, in each platform's form.
if(WIN32)
  # Windows (the mingw-w64 cross build): stack protection, whose runtime
  # is linked in only when the flag reaches the link line too; an image the
  # loader may place anywhere in the 64-bit space with data never executed;
  # and every program carrying its own C and C++ runtime, so that SDL.dll
  # is the one library beside it. C99 printf formats rather than msvcrt's.
  add_compile_options(-fstack-protector-strong)
  add_compile_definitions(__USE_MINGW_ANSI_STDIO=1)
  add_link_options(-fstack-protector-strong -static -Wl,--dynamicbase,--nxcompat,--high-entropy-va)
elseif(NOT EMSCRIPTEN)
  # Linux: stack protection, a read-only relocation table bound at
  # start-up, position-independent programs, and glibc's checked string and
  # memory functions where the optimiser can size the buffers (fortify needs
  # optimisation and would hide the sanitizers' own reports, so neither the
  # Debug nor the sanitizer builds get it). Programs and static libraries
  # (which all end up in programs) compile with -fPIE, as Debian's GCC does
  # by default, and programs link with -pie. CMAKE_POSITION_INDEPENDENT_CODE
  # would compile the static libraries with -fPIC, whose interposable global
  # functions and data slow the pixel loops.
  set(type "$<TARGET_PROPERTY:TYPE>")
  add_compile_options("$<$<OR:$<STREQUAL:${type},EXECUTABLE>,$<STREQUAL:${type},STATIC_LIBRARY>>:-fPIE>")
  add_link_options("$<$<STREQUAL:${type},EXECUTABLE>:-pie>")
  add_compile_options(-fstack-protector-strong)
  if(NOT PEXAVINE_SANITIZE AND NOT PEXAVINE_FUZZ)
    add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  endif()
  add_link_options(-Wl,-z,relro,-z,now)
endif()
