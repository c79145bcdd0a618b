# SPDX-License-Identifier: MIT
# The test programs that start the built mnk, for the build machine or the
# target alike: included by tests/CMakeLists.txt, and by tests/host when the
# target's own programs cannot start mnk the way these do. The includer sets
#   mnk_binary         the mnk executable to start
#   mnk_module         its file name, the module name its failure reports give
#   mnk_emulator       the words to start it through, separated by spaces (or empty)
#   mnk_depends        the target that builds mnk, when it is built in this project
#   mnk_windows        whether mnk is the Windows program
#   mnk_node           whether mnk is the WebAssembly program, run under Node
#   mnk_debug_info     whether mnk has debug information
#   mnk_addr2line      the addr2line for mnk's object format
#   mnk_view_binary    the mnk-view executable to start (empty: none is built)
#   mnk_view_depends   the target that builds mnk-view, when it is built in this project
#   mnk_version        the project's version, which mnk-view --version gives
#   mnk_reference_view a native mnk-view to compare mnk-view's bytes with (or empty)
set(mnk_tests_dir ${CMAKE_CURRENT_LIST_DIR})
separate_arguments(mnk_emulator_words UNIX_COMMAND "${mnk_emulator}")
get_filename_component(mnk_source_dir ${mnk_tests_dir}/.. ABSOLUTE)

add_library(mnk_test_support STATIC ${mnk_tests_dir}/program_run.cpp)
target_compile_definitions(mnk_test_support PRIVATE MNK_EMULATOR="${mnk_emulator}")
target_link_libraries(mnk_test_support PUBLIC GTest::gtest_main)

# A test program that starts the built mnk: MNK_BINARY names it, MNK_MODULE is
# the module name its failure reports give, and mnk is built first. Further
# arguments are compile definitions.
function(mnk_program_test name source)
  add_executable(${name} ${mnk_tests_dir}/${source})
  target_link_libraries(${name} PRIVATE mnk_test_support)
  target_compile_definitions(${name} PRIVATE MNK_BINARY="${mnk_binary}"
    MNK_MODULE="${mnk_module}" MNK_WINDOWS=$<BOOL:${mnk_windows}> MNK_NODE=$<BOOL:${mnk_node}>
    ${ARGN})
  if(mnk_depends)
    add_dependencies(${name} ${mnk_depends})
  endif()
  gtest_discover_tests(${name} ${mnk_discovery})
endfunction()

mnk_program_test(mnk_end_to_end_tests end_to_end_test.cpp
  MNK_VECTOR_DIR="${mnk_tests_dir}/vectors"
  MNK_EXAMPLE_DIR="${mnk_source_dir}/examples")

# The failure places are checked against the source lines, which needs a
# build with debug information.
if(mnk_debug_info)
  mnk_program_test(mnk_failure_place_test failure_place_test.cpp
    MNK_ADDR2LINE="${mnk_addr2line}"
    MNK_SOURCE_DIR="${mnk_source_dir}")
endif()

# A person at a terminal, through a pseudo-terminal. A Windows console is not
# a byte stream one can stand in for so.
if(NOT mnk_windows)
  mnk_program_test(mnk_terminal_test terminal_test.cpp)
  target_link_libraries(mnk_terminal_test PRIVATE util)
endif()

if(mnk_view_binary)
  find_package(nlohmann_json 3 REQUIRED)
  mnk_program_test(mnk_view_program_tests view_program_test.cpp
    MNK_VIEW_BINARY="${mnk_view_binary}"
    MNK_VERSION="${mnk_version}"
    MNK_VECTOR_DIR="${mnk_tests_dir}/vectors"
    MNK_EXAMPLE_DIR="${mnk_source_dir}/examples")
  target_link_libraries(mnk_view_program_tests PRIVATE nlohmann_json::nlohmann_json)
  if(mnk_view_depends)
    add_dependencies(mnk_view_program_tests ${mnk_view_depends})
  endif()
  add_test(NAME ViewSvg.WellFormedRenderedAndAsCommitted
    COMMAND bash ${mnk_tests_dir}/view_svg_test.sh ${mnk_view_binary} ${mnk_source_dir}
      ${mnk_emulator_words})
  set_tests_properties(ViewSvg.WellFormedRenderedAndAsCommitted PROPERTIES SKIP_RETURN_CODE 77)
  # Against the build machine's own mnk-view, when a cross build is given one.
  # A number as three digits, as the vectors' file names have it.
  function(mnk_three_digits number out)
    string(LENGTH "${number}" width)
    math(EXPR pad "3 - ${width}")
    string(SUBSTRING "000" 0 ${pad} lead)
    set(${out} "${lead}${number}" PARENT_SCOPE)
  endfunction()
  # Every vector and example, in groups of ten vectors (and the examples as
  # one group), a test each so that they run side by side.
  if(mnk_reference_view)
    file(GLOB mnk_same_bytes_vectors RELATIVE ${mnk_source_dir} CONFIGURE_DEPENDS
      ${mnk_tests_dir}/vectors/*.in)
    file(GLOB mnk_same_bytes_examples RELATIVE ${mnk_source_dir} CONFIGURE_DEPENDS
      ${mnk_source_dir}/examples/*.in)
    list(SORT mnk_same_bytes_vectors)
    list(LENGTH mnk_same_bytes_vectors mnk_vector_count)
    set(mnk_same_bytes_groups "")
    foreach(first RANGE 0 ${mnk_vector_count} 10)
      if(first LESS mnk_vector_count)
        list(SUBLIST mnk_same_bytes_vectors ${first} 10 group)
        math(EXPR last "${first} + 9")
        if(last GREATER_EQUAL mnk_vector_count)
          math(EXPR last "${mnk_vector_count} - 1")
        endif()
        mnk_three_digits(${first} first_text)
        mnk_three_digits(${last} last_text)
        set(name ViewSameBytes.Vectors${first_text}To${last_text})
        list(APPEND mnk_same_bytes_groups ${name})
        add_test(NAME ${name}
          COMMAND bash ${mnk_tests_dir}/view_same_bytes_test.sh ${mnk_reference_view}
            ${mnk_view_binary} ${mnk_source_dir} ${group} -- ${mnk_emulator_words})
      endif()
    endforeach()
    add_test(NAME ViewSameBytes.Examples
      COMMAND bash ${mnk_tests_dir}/view_same_bytes_test.sh ${mnk_reference_view}
        ${mnk_view_binary} ${mnk_source_dir} ${mnk_same_bytes_examples} -- ${mnk_emulator_words})
    set_tests_properties(${mnk_same_bytes_groups} ViewSameBytes.Examples PROPERTIES
      SKIP_RETURN_CODE 77)
  endif()
endif()
