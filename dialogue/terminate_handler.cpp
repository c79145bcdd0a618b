// SPDX-License-Identifier: MIT
// The handler the language runtime calls when an exception escapes. Every
// failure of this program is caught by its outermost frame, so it is never
// reached; defining it here keeps the runtime's default handler, and the name
// demangler that handler prints with, out of the statically linked program:
// about 50 KiB of code that would otherwise be paged in at every start.
#include <cstdlib>
#include <exception>

namespace __cxxabiv1 {
std::terminate_handler __terminate_handler = [] { std::abort(); };
}  // namespace __cxxabiv1
