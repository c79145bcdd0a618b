#include "extended/program_failure.h"

#include <cstdint>

// First byte of the executable's image, placed by the linker; for a
// position-independent executable it is the load address.
extern "C" const char __executable_start[];

void RaiseFailure(FailureKind kind, int32_t detail) {
  // The return address lies just after the call; one byte back is still inside
  // the call instruction, so it maps to the source line of the failing statement.
  auto ret =
      reinterpret_cast<uintptr_t>(__builtin_extract_return_addr(__builtin_return_address(0)));
  auto place = static_cast<uint32_t>(ret - 1 - reinterpret_cast<uintptr_t>(__executable_start));
  throw ProgramFailure{kind, detail, place};
}
