# SPDX-License-Identifier: MIT
# The page and the npm package around the WebAssembly build, included by
# packaging/packaging.cmake for that build only.
#
# build-wasm/web/ is the page as a static server serves it: index.html,
# page.js, page.css, contents.json (the examples), and the page's programs, mnk.js and mnk-view.js beside
# their .wasm. They are linked from the sources and libraries of mnk and
# mnk-view, a second time, as modules a page starts (not programs for
# Node); their code is the Node programs' code.
# build-wasm/npm/ is the npm package: the Node programs, the page, the README
# and the licence; `npm pack` there makes the tarball.

# The package's version is the project's: one place for it, checked here.
file(READ ${CMAKE_CURRENT_LIST_DIR}/package.json mnk_package_json)
string(JSON mnk_package_version GET "${mnk_package_json}" version)
if(NOT mnk_package_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "web/package.json has version ${mnk_package_version}, "
    "not the project's ${PROJECT_VERSION}")
endif()

set(mnk_page_dir ${CMAKE_BINARY_DIR}/web)
set(mnk_npm_dir ${CMAKE_BINARY_DIR}/npm)

# A program for the page, linked from what the Node program PROGRAM is
# linked from (its sources, libraries, definitions and link options, but
# not the lines for Node put before it nor its debug information's file of
# its own): an ES module exporting the factory EXPORT_NAME,
# started by callMain once per run. The page gives its console, its
# compiled module and the program's name in the factory's options.
function(mnk_page_program target program export_name)
  get_target_property(sources ${program} SOURCES)
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/ REGEX "^[^/]")
  add_executable(${target} ${sources})
  foreach(property LINK_LIBRARIES COMPILE_DEFINITIONS LINK_OPTIONS)
    get_target_property(values ${program} ${property})
    if(values)
      list(FILTER values EXCLUDE REGEX "/node_[a-z_]+\\.js|separate-dwarf")
      set_property(TARGET ${target} PROPERTY ${property} ${values})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES MNK_WEB ON OUTPUT_NAME ${program} SUFFIX .js
    RUNTIME_OUTPUT_DIRECTORY ${mnk_page_dir})
  target_link_options(${target} PRIVATE -sMODULARIZE=1 -sEXPORT_ES6=1
    -sEXPORT_NAME=${export_name} -sENVIRONMENT=web -sEXIT_RUNTIME=1 -sINVOKE_RUN=0 ${ARGN})
  # The page's module without its debug information, which is most of its
  # bytes; its code is the Node program's, so a failure's place resolves
  # with the debug information of build-wasm/PROGRAM.wasm.
  if(MNK_WASM_STRIP)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${MNK_WASM_STRIP} --strip-debug ${mnk_page_dir}/${program}.wasm VERBATIM)
  endif()
endfunction()
find_program(MNK_WASM_STRIP NAMES llvm-strip llvm-strip-14)

# The page makes an instance for every run (mnk's at every Enter), so each
# starts with a small memory, which grows where a run needs more; the code
# is the same as with the default 16 MB.
mnk_page_program(mnk-page mnk createMnk -sEXPORTED_RUNTIME_METHODS=callMain -sINITIAL_MEMORY=6MB)
set(mnk_page_programs mnk-page)
# mnk-view reads its input from a file and writes its picture to one: the
# page puts them in the module's memory file system.
if(TARGET mnk-view)
  mnk_page_program(mnk-view-page mnk-view createMnkView -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=callMain,FS -sINITIAL_MEMORY=8MB)
  list(APPEND mnk_page_programs mnk-view-page)
endif()

# The page's own files, copied at build time, and the sample dialogue it
# runs mnk-view on once to warm it up (an example's input).
foreach(file index.html page.js page.css ../examples/exact-quintic.in:warm-up.in)
  string(REGEX REPLACE ".*:" "" name ${file})
  string(REGEX REPLACE ":.*" "" file ${file})
  add_custom_command(OUTPUT ${mnk_page_dir}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/${file} ${mnk_page_dir}/${name}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/${file} VERBATIM)
  list(APPEND mnk_page_outputs ${mnk_page_dir}/${name})
endforeach()
# What the page offers to load: the examples with their descriptions, and
# whether this build holds mnk-view.
file(GLOB mnk_example_inputs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/examples/*.in)
find_program(MNK_NODE node REQUIRED)
add_custom_command(OUTPUT ${mnk_page_dir}/contents.json
  COMMAND ${MNK_NODE} ${CMAKE_CURRENT_LIST_DIR}/contents.mjs ${PROJECT_SOURCE_DIR}/examples
    $<TARGET_EXISTS:mnk-view> ${mnk_page_dir}/contents.json
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/contents.mjs ${PROJECT_SOURCE_DIR}/examples/README.md
    ${mnk_example_inputs} VERBATIM)
list(APPEND mnk_page_outputs ${mnk_page_dir}/contents.json)
add_custom_target(mnk_page ALL DEPENDS ${mnk_page_outputs} ${mnk_page_programs})

# The package folder: the Node programs with their modules, the page, the
# manifest, the README and the licence. Made afresh at every build, so that
# nothing left from an earlier one travels in it.
set(mnk_npm_programs $<TARGET_FILE:mnk> $<TARGET_FILE:mnk>.wasm)
set(mnk_npm_depends mnk mnk_page)
if(TARGET mnk-view)
  list(APPEND mnk_npm_programs $<TARGET_FILE:mnk-view> $<TARGET_FILE:mnk-view>.wasm)
  list(APPEND mnk_npm_depends mnk-view)
endif()
add_custom_target(mnk_npm ALL
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${mnk_npm_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${mnk_npm_dir}
  COMMAND ${CMAKE_COMMAND} -E copy ${mnk_npm_programs} ${mnk_npm_dir}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${mnk_page_dir} ${mnk_npm_dir}/web
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/package.json
    ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE ${mnk_npm_dir}
  VERBATIM)
add_dependencies(mnk_npm ${mnk_npm_depends})

# The page in headless Chromium, a test for each part of it (each with its
# own browser and server), and the package installed as a user installs
# it. (They skip, saying why, where Chromium, the test's npm modules or npm
# are missing.)
foreach(part IN ITEMS Dialogue:dialogue DataPanel:data Examples:examples Verdicts:verdicts Phone:phone
    Failures:failures Accessibility:access Speed:speed)
  string(REGEX REPLACE ":.*" "" name ${part})
  string(REGEX REPLACE ".*:" "" part ${part})
  add_test(NAME Web.Page${name}
    COMMAND node ${CMAKE_CURRENT_LIST_DIR}/page_test.mjs ${CMAKE_BINARY_DIR} ${PROJECT_SOURCE_DIR} ${part})
  set_tests_properties(Web.Page${name} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300)
endforeach()
add_test(NAME Web.NpmPackageInstallsAndRuns
  COMMAND bash ${PROJECT_SOURCE_DIR}/tests/npm_package_test.sh ${mnk_npm_dir}
    ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} $<TARGET_EXISTS:mnk-view>)
set_tests_properties(Web.NpmPackageInstallsAndRuns PROPERTIES SKIP_RETURN_CODE 77)
