# SPDX-License-Identifier: MIT
# Installing and packaging. `cmake --install` puts the programs, the man
# pages and the documentation in place; `cpack -G DEB` in the build folder
# makes a Debian package of them, with the binaries stripped, their debug
# information in a separate mnk-dbg package under /usr/lib/debug/.build-id/,
# and the man pages and the changelog gzip-compressed as Debian wants them.

# The release is the project's version, and the changelog's first entry must
# name it: one place for the version, checked here.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG mnk_changelog_top LIMIT_COUNT 1)
if(NOT mnk_changelog_top MATCHES "^mnk \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "CHANGELOG's first entry is not version ${PROJECT_VERSION}: ${mnk_changelog_top}")
endif()

if(EMSCRIPTEN)
  include(${PROJECT_SOURCE_DIR}/web/web.cmake)  # the page and the npm package
  return()
endif()

if(WIN32)
  # One folder, zipped by `cpack`: the program, the documentation beside it,
  # the manual page as plain text (rendered by groff at build time).
  set(mnk_manual_text ${CMAKE_BINARY_DIR}/mnk.txt)
  add_custom_command(OUTPUT ${mnk_manual_text}
    COMMAND sh -c "groff -man -Tascii -P-cbou \"$0\" > \"$1\""
      ${PROJECT_SOURCE_DIR}/man/mnk.1 ${mnk_manual_text}
    DEPENDS man/mnk.1 VERBATIM)
  add_custom_target(mnk_manual_text ALL DEPENDS ${mnk_manual_text})
  install(TARGETS mnk RUNTIME DESTINATION .)
  install(FILES README.md LICENSE ${mnk_manual_text} DESTINATION .)
  install(DIRECTORY examples/ DESTINATION examples)
  set(CPACK_PACKAGE_NAME mnk)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_GENERATOR ZIP)
  include(CPack)
  return()
endif()

# gzip -9n: the best compression and no name or time stamp, so the package
# is the same bytes from every build.
function(mnk_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND gzip -9nc ${source} > ${target}
    DEPENDS ${source} VERBATIM)
endfunction()
set(mnk_pages mnk.1)
if(TARGET mnk-view)
  list(APPEND mnk_pages mnk-view.1)
endif()
set(mnk_gzipped ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
mnk_gzip(${PROJECT_SOURCE_DIR}/CHANGELOG ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
foreach(page ${mnk_pages})
  mnk_gzip(${PROJECT_SOURCE_DIR}/man/${page} ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
  list(APPEND mnk_gzipped ${CMAKE_BINARY_DIR}/packaging/${page}.gz)
endforeach()

# `cmake --install`: the programs as built, the man pages as they are.
install(TARGETS mnk RUNTIME DESTINATION bin)
if(TARGET mnk-view)
  install(TARGETS mnk-view RUNTIME DESTINATION bin)
endif()
foreach(page ${mnk_pages})
  install(FILES man/${page} DESTINATION share/man/man1)
endforeach()
install(FILES README.md LICENSE DESTINATION share/doc/mnk)
install(DIRECTORY examples/ DESTINATION share/doc/mnk/examples)

# The package's own component, mnk: each program stripped, with a link to its
# debug file, which goes to the component mnk-dbg under the program's build id.
set(mnk_programs mnk)
if(TARGET mnk-view)
  list(APPEND mnk_programs mnk-view)
endif()
foreach(program ${mnk_programs})
  set(stripped ${CMAKE_BINARY_DIR}/packaging/${program})
  set(debug ${CMAKE_BINARY_DIR}/packaging/${program}.debug)
  add_custom_command(OUTPUT ${stripped} ${debug}
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${program}> ${debug}
    COMMAND ${CMAKE_OBJCOPY} --strip-all --remove-section=.comment
            --add-gnu-debuglink=${debug} $<TARGET_FILE:${program}> ${stripped}
    DEPENDS ${program} VERBATIM)
  list(APPEND mnk_gzipped ${stripped} ${debug})
  install(PROGRAMS ${stripped} DESTINATION bin COMPONENT mnk EXCLUDE_FROM_ALL)
  # The debug file's name is the build id: two hexadecimal digits as the
  # folder, the rest as the name, where debuggers and addr2line look for it.
  install(CODE "
    execute_process(COMMAND ${CMAKE_READELF} -n \"${debug}\" OUTPUT_VARIABLE notes)
    if(NOT notes MATCHES \"Build ID: ([0-9a-f][0-9a-f])([0-9a-f]+)\")
      message(FATAL_ERROR \"${program} has no build id\")
    endif()
    file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/lib/debug/.build-id/\${CMAKE_MATCH_1}\"
      TYPE FILE PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ
      RENAME \"\${CMAKE_MATCH_2}.debug\" FILES \"${debug}\")"
    COMPONENT dbg EXCLUDE_FROM_ALL)
endforeach()
add_custom_target(mnk_packaging_files ALL DEPENDS ${mnk_gzipped})
foreach(page ${mnk_pages})
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${page}.gz DESTINATION share/man/man1
    COMPONENT mnk EXCLUDE_FROM_ALL)
endforeach()
# The licence is in the copyright file, as Debian wants it, not a file of its own.
install(FILES README.md packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION share/doc/mnk COMPONENT mnk EXCLUDE_FROM_ALL)
install(DIRECTORY examples/ DESTINATION share/doc/mnk/examples COMPONENT mnk EXCLUDE_FROM_ALL)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
  DESTINATION share/doc/mnk-dbg COMPONENT dbg EXCLUDE_FROM_ALL)
# mnk is linked statically on purpose, which the package checker reports as
# an error of its own. The override says why.
install(FILES packaging/mnk.lintian-overrides DESTINATION share/lintian/overrides RENAME mnk
  COMPONENT mnk EXCLUDE_FROM_ALL)

set(CPACK_PACKAGE_NAME mnk)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "mnk maintainers <maintainers@mnk-project.org>")
set(CPACK_PACKAGE_VENDOR "the mnk authors")
# Each package's description starts with its own synopsis line; the
# project-wide summary is left at its default, which CPack does not prepend.
set(CPACK_COMPONENT_MNK_DESCRIPTION "least-squares polynomial fit at the console
mnk asks for a number of points, the points and a degree, fits the
polynomial by the method of least squares, in 80-bit extended precision,
and prints its coefficients. Its prompts, number reading, arithmetic,
printed fields and failure reports are fixed byte for byte, the same on
every platform it is built for.

mnk-view reads the same input and shows what that fixed output cannot say:
how many digits of each printed coefficient are right against the exact
least-squares solution, the residuals and the condition of the normal
equations, a verdict with advice, and a picture of the fit in the terminal
or as SVG.")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL mnk dbg)
set(CPACK_DEBIAN_MNK_PACKAGE_NAME mnk)
set(CPACK_DEBIAN_MNK_PACKAGE_SECTION math)
# Run-time dependencies of mnk-view (GMP, MPFR, the C++ library), by dpkg-shlibdeps;
# mnk itself depends on nothing.
set(CPACK_DEBIAN_MNK_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_DBG_PACKAGE_NAME mnk-dbg)
set(CPACK_DEBIAN_DBG_PACKAGE_SECTION debug)
set(CPACK_DEBIAN_DBG_PACKAGE_DEPENDS "mnk (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DBG_DESCRIPTION "debug information for mnk and mnk-view
The debug information of the programs of the package mnk, under
/usr/lib/debug/.build-id/, where addr2line and debuggers find it. With it,
the place in a failure report of mnk resolves to a source line.")
set(CPACK_GENERATOR DEB)
include(CPack)
