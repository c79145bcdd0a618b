# SPDX-License-Identifier: MIT
# mnk-view: the second program. It needs GMP's C++ interface, MPFR (its
# correctly rounded square roots), Boost.Math's distributions (headers only)
# and nlohmann-json; where the target has them not (a cross build without
# the target's GMP, say), it is left out and mnk is built alone.
find_path(MNK_GMPXX_INCLUDE_DIR gmpxx.h)
find_library(MNK_GMPXX_LIBRARY gmpxx)
find_library(MNK_GMP_LIBRARY gmp)
find_path(MNK_MPFR_INCLUDE_DIR mpfr.h)
find_library(MNK_MPFR_LIBRARY mpfr)
find_path(MNK_BOOST_MATH_INCLUDE_DIR boost/math/distributions/students_t.hpp)
find_package(nlohmann_json 3 QUIET)
if(MNK_GMPXX_INCLUDE_DIR AND MNK_GMPXX_LIBRARY AND MNK_GMP_LIBRARY AND MNK_MPFR_INCLUDE_DIR
   AND MNK_MPFR_LIBRARY AND MNK_BOOST_MATH_INCLUDE_DIR AND nlohmann_json_FOUND)
  set(MNK_HAVE_VIEW ON)
else()
  set(MNK_HAVE_VIEW OFF)
  message(STATUS "mnk-view: left out (GMP's gmpxx, MPFR, Boost.Math or nlohmann-json not found "
    "for this target)")
  return()
endif()

# The summary of an input and its text, JSON and one-line forms.
add_library(mnk_view_core STATIC
  view/input.cpp
  view/rational.cpp
  view/exact_fit.cpp
  view/accuracy.cpp
  view/statistics.cpp
  view/comparison.cpp
  view/advice.cpp
  view/verdict_text.cpp
  view/analysis.cpp
  view/text_report.cpp
  view/json_report.cpp
  view/summary_line.cpp
)
target_include_directories(mnk_view_core PUBLIC ${MNK_GMPXX_INCLUDE_DIR} ${MNK_MPFR_INCLUDE_DIR}
  ${MNK_BOOST_MATH_INCLUDE_DIR})
target_link_libraries(mnk_view_core PUBLIC mnk_core ${MNK_GMPXX_LIBRARY} ${MNK_MPFR_LIBRARY}
  ${MNK_GMP_LIBRARY} nlohmann_json::nlohmann_json)

# The pictures: ticks, the Braille canvas, the terminal plot and the SVG.
include(${PROJECT_SOURCE_DIR}/view/plots.cmake)

add_executable(mnk-view view/main.cpp view/terminal_posix.cpp)
target_link_libraries(mnk-view PRIVATE mnk_view_core mnk_view_plots)
target_compile_definitions(mnk-view PRIVATE MNK_VERSION="${PROJECT_VERSION}")

# The usual hardening of a distribution's programs: checked string and
# memory functions where the compiler can size the buffers, and relocations
# made read-only at start. (mnk itself is static and has no relocations
# left to protect.)
foreach(target mnk_view_core mnk_view_plots mnk-view)
  target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endforeach()
target_link_options(mnk-view PRIVATE -Wl,-z,relro -Wl,-z,now)
# mnk-view links GMP and the C++ library as shared libraries, as a
# distribution wants (a static copy of GMP is an embedded library there),
# and the package declares them.
