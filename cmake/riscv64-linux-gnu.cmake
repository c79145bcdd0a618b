# SPDX-License-Identifier: MIT
# Cross build for riscv64 Linux with Debian's cross compiler, run under qemu-user.
set(MNK_CROSS_ARCH riscv64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
