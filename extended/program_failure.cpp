#include "extended/program_failure.h"

#include <cstdint>

// First byte of the executable's image, placed by the linker; for a
// position-independent executable it is the load address.
extern "C" const char __executable_start[];

void RaiseFailureAt(FailureKind kind, int32_t detail, const void* returnAddress) {
  const auto at = reinterpret_cast<uintptr_t>(returnAddress) - 1;
  const auto place = static_cast<uint32_t>(at - reinterpret_cast<uintptr_t>(__executable_start));
  throw ProgramFailure{kind, detail, place};
}

void RaiseFailure(FailureKind kind, int32_t detail) {
  RaiseFailureAt(kind, detail, MNK_RETURN_ADDRESS());
}
