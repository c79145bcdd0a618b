// SPDX-License-Identifier: MIT
#include "extended/program_failure.h"

#include <cstdint>

// First byte of the executable's image, placed by the linker under the name
// the build gives in MNK_IMAGE_START; for an image that may be loaded
// anywhere, it is the load address.
extern "C" const char ImageStart[] __asm__(MNK_IMAGE_START);

void RaiseFailureAt(FailureKind kind, int32_t detail, const void* returnAddress) {
  const auto at = reinterpret_cast<uintptr_t>(returnAddress) - 1;
  const auto place = static_cast<uint32_t>(at - reinterpret_cast<uintptr_t>(ImageStart));
  throw ProgramFailure{kind, detail, place};
}

void RaiseFailure(FailureKind kind, int32_t detail) {
  RaiseFailureAt(kind, detail, MNK_RETURN_ADDRESS());
}
