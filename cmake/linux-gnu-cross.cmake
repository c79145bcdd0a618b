# SPDX-License-Identifier: MIT
# The cross setup shared by the toolchain files: Debian's cross compiler for
# MNK_CROSS_ARCH, its sysroot, and qemu-user as the emulator CTest runs the
# test programs under (binfmt is not assumed); the tests that start mnk
# themselves go through the same emulator.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${MNK_CROSS_ARCH})
set(CMAKE_C_COMPILER ${MNK_CROSS_ARCH}-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER ${MNK_CROSS_ARCH}-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/${MNK_CROSS_ARCH}-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
include(${CMAKE_CURRENT_LIST_DIR}/emulator.cmake)
mnk_set_emulator(qemu-${MNK_CROSS_ARCH} -L /usr/${MNK_CROSS_ARCH}-linux-gnu)
