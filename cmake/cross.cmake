# Toolchain file of the cross builds of make test-cross: Debian's cross
# compiler for CROSS_TRIPLE (aarch64-linux-gnu, s390x-linux-gnu, ...), the
# target's own libraries (GMP, terminfo, GoogleTest) from CROSS_SYSROOT,
# everything linked statically, so that qemu-user runs the programs and
# tests without a library path, and qemu-<arch> as the emulator through
# which CMake and CTest run what was built.
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/cross.cmake -DCROSS_TRIPLE=... -DCROSS_SYSROOT=...
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR "${CROSS_TRIPLE}")
set(CMAKE_C_COMPILER ${CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${CROSS_TRIPLE}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR})
# The variables reach the compiler checks' own projects too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CROSS_TRIPLE CROSS_SYSROOT)

set(CMAKE_FIND_ROOT_PATH /usr/${CROSS_TRIPLE} ${CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_LIBRARY_ARCHITECTURE ${CROSS_TRIPLE})

if(CROSS_SYSROOT)
  # Debian keeps the target's own gmp.h in an include folder of its triple.
  set(CMAKE_CXX_FLAGS_INIT
      "-isystem ${CROSS_SYSROOT}/usr/include/${CROSS_TRIPLE} -isystem ${CROSS_SYSROOT}/usr/include")
endif()
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
