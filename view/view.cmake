# SPDX-License-Identifier: MIT
# mnk-view: the second program. It needs GMP's C++ interface, MPFR (its
# correctly rounded square roots), Boost.Math's distributions (headers only)
# and nlohmann-json; where the target has them not (a cross build without
# the target's GMP, say), it is left out and mnk is built alone.
if(EMSCRIPTEN)
  # GMP and MPFR built for WebAssembly by tools/build_wasm_libs.sh, in its
  # cache; Boost.Math and nlohmann-json are headers only, and their
  # folders of the build machine are taken alone (the rest of its include
  # folder is its own C library's).
  set(MNK_WASM_LIBS $ENV{HOME}/.cache/mnk/wasm-libs/prefix CACHE PATH
    "Where tools/build_wasm_libs.sh put GMP and MPFR for WebAssembly")
  list(APPEND CMAKE_FIND_ROOT_PATH ${MNK_WASM_LIBS})
  set(mnk_header_libraries ${CMAKE_BINARY_DIR}/header-libraries)
  file(MAKE_DIRECTORY ${mnk_header_libraries})
  foreach(folder boost nlohmann)
    if(EXISTS /usr/include/${folder} AND NOT EXISTS ${mnk_header_libraries}/${folder})
      file(CREATE_LINK /usr/include/${folder} ${mnk_header_libraries}/${folder} SYMBOLIC)
    endif()
  endforeach()
  find_path(MNK_BOOST_MATH_INCLUDE_DIR boost/math/distributions/students_t.hpp
    PATHS ${mnk_header_libraries} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(EXISTS ${mnk_header_libraries}/nlohmann/json.hpp AND NOT TARGET nlohmann_json::nlohmann_json)
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
      INTERFACE_INCLUDE_DIRECTORIES ${mnk_header_libraries})
    set(nlohmann_json_FOUND ON)
  endif()
endif()
find_path(MNK_GMPXX_INCLUDE_DIR gmpxx.h)
find_library(MNK_GMPXX_LIBRARY gmpxx)
find_library(MNK_GMP_LIBRARY gmp)
find_path(MNK_MPFR_INCLUDE_DIR mpfr.h)
find_library(MNK_MPFR_LIBRARY mpfr)
find_path(MNK_BOOST_MATH_INCLUDE_DIR boost/math/distributions/students_t.hpp)
if(NOT nlohmann_json_FOUND)
  find_package(nlohmann_json 3 QUIET)
endif()
if(MNK_GMPXX_INCLUDE_DIR AND MNK_GMPXX_LIBRARY AND MNK_GMP_LIBRARY AND MNK_MPFR_INCLUDE_DIR
   AND MNK_MPFR_LIBRARY AND MNK_BOOST_MATH_INCLUDE_DIR AND nlohmann_json_FOUND)
  set(MNK_HAVE_VIEW ON)
else()
  set(MNK_HAVE_VIEW OFF)
  message(STATUS "mnk-view: left out (GMP's gmpxx, MPFR, Boost.Math or nlohmann-json not found "
    "for this target)")
  return()
endif()

# Everything of mnk-view but its entry point and its terminal platform: the
# facts (the input read and fitted as mnk does, the exact fit, statistics,
# digits, advice), the judgement, the words, and the printers (text, JSON,
# summary line, terminal plot, SVG).
add_library(mnk_view STATIC
  view/input.cpp
  view/rational.cpp
  view/exact_fit.cpp
  view/accuracy.cpp
  view/statistics.cpp
  view/mnk_fit.cpp
  view/advice.cpp
  view/summarise.cpp
  view/assess.cpp
  view/words.cpp
  view/text_report.cpp
  view/json_report.cpp
  view/summary_line.cpp
  view/ticks.cpp
  view/plot_model.cpp
  view/braille_canvas.cpp
  view/terminal_plot.cpp
  view/text_width.cpp
  view/svg_plot.cpp
  view/files.cpp
)
mnk_layer_root(mnk_view extended solver dialogue view)
if(EMSCRIPTEN)
  target_sources(mnk_view PRIVATE view/standard_streams_wasm.cpp)
  # The view's host side, for whatever links the view's code.
  target_link_options(mnk_view INTERFACE
    "SHELL:--js-library ${PROJECT_SOURCE_DIR}/view/terminal_wasm.js")
  set_property(TARGET mnk_view APPEND PROPERTY INTERFACE_LINK_DEPENDS
    ${PROJECT_SOURCE_DIR}/view/terminal_wasm.js)
else()
  target_sources(mnk_view PRIVATE view/standard_streams_posix.cpp)
endif()
target_include_directories(mnk_view PUBLIC ${MNK_GMPXX_INCLUDE_DIR} ${MNK_MPFR_INCLUDE_DIR}
  ${MNK_BOOST_MATH_INCLUDE_DIR})
target_link_libraries(mnk_view PUBLIC mnk_dialogue ${MNK_GMPXX_LIBRARY} ${MNK_MPFR_LIBRARY}
  ${MNK_GMP_LIBRARY} nlohmann_json::nlohmann_json)
# The names of its two former parts, for what still links them.
add_library(mnk_view_core ALIAS mnk_view)
add_library(mnk_view_plots ALIAS mnk_view)

if(EMSCRIPTEN)
  add_executable(mnk-view view/main.cpp view/terminal_wasm.cpp)
  mnk_node_program(mnk-view)
else()
  add_executable(mnk-view view/main.cpp view/terminal_posix.cpp)
endif()
target_link_libraries(mnk-view PRIVATE mnk_view)
target_compile_definitions(mnk-view PRIVATE MNK_VERSION="${PROJECT_VERSION}")

# The usual hardening of a distribution's programs: checked string and
# memory functions where the compiler can size the buffers, and relocations
# made read-only at start. (mnk itself is static and has no relocations
# left to protect.)
foreach(target mnk_view mnk-view)
  target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endforeach()
if(NOT EMSCRIPTEN)
  target_link_options(mnk-view PRIVATE -Wl,-z,relro -Wl,-z,now)
endif()
# mnk-view links GMP and the C++ library as shared libraries, as a
# distribution wants (a static copy of GMP is an embedded library there),
# and the package declares them.
