// SPDX-License-Identifier: MIT
#include "extended/program_failure.h"

#include <cstdint>

#ifdef MNK_IMAGE_START
// First byte of the executable's image, placed by the linker under the name
// the build gives in MNK_IMAGE_START; for an image that may be loaded
// anywhere, it is the load address.
extern "C" const char ImageStart[] __asm__(MNK_IMAGE_START);

void RaiseFailureAt(FailureKind kind, int32_t detail, const void* returnAddress) {
  const auto at = reinterpret_cast<uintptr_t>(returnAddress) - 1;
  const auto place = static_cast<uint32_t>(at - reinterpret_cast<uintptr_t>(ImageStart));
  throw ProgramFailure{kind, detail, place};
}
#else
// Code that is no image in memory (WebAssembly): the build's return address
// is already the offset of the call instruction in the module's code.
void RaiseFailureAt(FailureKind kind, int32_t detail, const void* returnAddress) {
  throw ProgramFailure{kind, detail,
                       static_cast<uint32_t>(reinterpret_cast<uintptr_t>(returnAddress))};
}
#endif

void RaiseFailure(FailureKind kind, int32_t detail) {
  RaiseFailureAt(kind, detail, MNK_RETURN_ADDRESS());
}
