# SPDX-License-Identifier: MIT
# Include roots by layer. Every include names its layer's folder
# ("solver/least_squares.h"); a target's root holds a link to each folder it
# may include from, its own and those of the layers below it, and nothing
# else, so that an include of a layer above it is not found. The debug
# information and the file names of macros name the folders themselves, not
# the links (a failure's place resolves to the source file), for the target
# and for whatever sees the root through it.
#   mnk_layer_root(TARGET FOLDER...)
function(mnk_layer_root target)
  set(root ${CMAKE_BINARY_DIR}/layers/${target})
  file(MAKE_DIRECTORY ${root})
  foreach(folder ${ARGN})
    if(NOT EXISTS ${root}/${folder})
      file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
  target_compile_options(${target} PUBLIC -ffile-prefix-map=${root}=${PROJECT_SOURCE_DIR})
endfunction()
