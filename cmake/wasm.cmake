# SPDX-License-Identifier: MIT
# The WebAssembly build (emcmake cmake -S . -B build-wasm): every program is a
# JavaScript file for Node beside its .wasm, build-wasm/mnk and
# build-wasm/mnk-view executable as they stand, with the integer 80-bit
# arithmetic (the platform has no 80-bit type). Included by the top
# CMakeLists before any target is made.

# The compiler's JavaScript tools need the Node modules Debian installs
# outside Node's own search path.
set(CMAKE_CXX_COMPILER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER env NODE_PATH=/usr/share/nodejs)
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)  # a check that links would run no launcher

# build-wasm/mnk, not mnk.js: the file name is the program's name, which its
# failure report gives.
set(CMAKE_EXECUTABLE_SUFFIX "")

# C++ exceptions carry every failure to the outermost frame; memory grows
# as a program needs it; the console's host side is console_wasm.js.
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1
  "SHELL:--js-library ${CMAKE_CURRENT_LIST_DIR}/../dialogue/console_wasm.js")
# A program for Node (every target but those marked MNK_WEB, the page's):
# the module is compiled as it is read (an asynchronous compile would fetch
# the file as a URL); the process exits with main's status; the file system
# is the host's own, byte for byte.
set(mnk_for_node "$<NOT:$<BOOL:$<TARGET_PROPERTY:MNK_WEB>>>")
add_link_options("$<${mnk_for_node}:-sENVIRONMENT=node;-sWASM_ASYNC_COMPILATION=0;-sEXIT_RUNTIME=1;-sNODERAWFS=1>")

# Tests run under Node, through the emulator wrapper as under qemu and Wine.
include(${CMAKE_CURRENT_LIST_DIR}/emulator.cmake)
mnk_set_emulator(node)

# A program a user starts: a script with Node named in its first line,
# executable. Its debug information goes to a file of its own beside it
# (mnk.wasm.debug.wasm), which resolves a failure's place: the module a
# user's start reads is then an eighth of the size. With BASELINE, its code
# is compiled by the baseline compiler only (node_baseline_compiler.js).
function(mnk_node_program target)
  cmake_parse_arguments(PARSE_ARGV 1 program "BASELINE" "" "")
  target_link_options(${target} PRIVATE
    "SHELL:--extern-pre-js ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/node_shebang.js"
    $<$<CONFIG:Debug,RelWithDebInfo>:-gseparate-dwarf>)
  if(program_BASELINE)
    target_link_options(${target} PRIVATE
      "SHELL:--extern-pre-js ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/node_baseline_compiler.js")
  endif()
  add_custom_command(TARGET ${target} POST_BUILD COMMAND chmod +x $<TARGET_FILE:${target}>)
endfunction()
