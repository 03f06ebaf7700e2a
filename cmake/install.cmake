# Installation under the GNU directories and the Debian package.
#
#   cmake --install build [--prefix /usr/local]     (make install honours PREFIX and DESTDIR)
#   cd build && cpack                                (make package: verbatrix-kq_<version>_<arch>.deb)
#
# The programs need nothing at run time beyond the shared libraries the package depends on:
# the sample case and the help page are built into vbtx.

include(GNUInstallDirs)
# `make install` and `make package` build the five programs and the manual pages first; an
# installation never waits for the tests to build.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

install(TARGETS vbtx vbtx-set filescan idxpurge casemove RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The suite, keytest and condensed transcripts: vbtx hands them to this program.
install(TARGETS vbtx-suite RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/verbatrix-kq)
# The PDF reader that vbtx import loads when it meets a PDF transcript.
install(TARGETS vbtx-pdf-text LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/vbtx)

# Manual pages: the version is filled in, then each page is compressed as Debian keeps them.
set(vbtx_manual_pages vbtx vbtx-set filescan idxpurge casemove)
set(vbtx_manual_outputs)
foreach(page IN LISTS vbtx_manual_pages)
  set(VERSION ${PROJECT_VERSION})
  configure_file(${CMAKE_SOURCE_DIR}/docs/man/${page}.1 ${CMAKE_BINARY_DIR}/man/source/${page}.1 @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1.gz
                     COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_BINARY_DIR}/man/source/${page}.1 ${CMAKE_BINARY_DIR}/man/${page}.1
                     COMMAND gzip -9 -n -f ${CMAKE_BINARY_DIR}/man/${page}.1
                     DEPENDS ${CMAKE_BINARY_DIR}/man/source/${page}.1
                     VERBATIM)
  list(APPEND vbtx_manual_outputs ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
endforeach()
add_custom_target(manual_pages ALL DEPENDS ${vbtx_manual_outputs})
install(FILES ${vbtx_manual_outputs} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/casemove.md ${CMAKE_SOURCE_DIR}/docs/setup.md
              ${CMAKE_SOURCE_DIR}/docs/terminal.md ${CMAKE_SOURCE_DIR}/docs/common-words.md
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/verbatrix-kq)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME verbatrix-kq)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Verbatrix KQ developers")
set(CPACK_PACKAGE_CONTACT "Verbatrix KQ developers <vbtx@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-text search, annotation and reports for court transcripts")
# The first line of the package's description is the summary above; this is the rest.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
       "Verbatrix KQ groups the volumes of deposition and hearing transcripts into\n"
       "cases, searches them for words, wildcards, phrases and words near each other,\n"
       "annotates lines with cross-references, issues and notes, keeps a master index\n"
       "over each case and prints reports. It is a keyboard program for an 80 x 25\n"
       "terminal, with commands for scripts (import, export, search, annotations).")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The shared-library dependencies are computed from the programs with dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)

# The installation and the manual pages are tested in the build's test run.
add_test(NAME install_into_destdir COMMAND ${CMAKE_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR})
if(VBTX_SANITIZER_TEST_ENVIRONMENT)
  # The installed programs of a sanitized build run with the tests' suppressions too.
  set_tests_properties(install_into_destdir PROPERTIES ENVIRONMENT "${VBTX_SANITIZER_TEST_ENVIRONMENT}")
endif()
set(vbtx_manual_sources)
foreach(page IN LISTS vbtx_manual_pages)
  list(APPEND vbtx_manual_sources ${CMAKE_BINARY_DIR}/man/source/${page}.1)
endforeach()
add_test(NAME manual_pages_format COMMAND ${CMAKE_SOURCE_DIR}/tests/install/manual_pages_test.sh ${vbtx_manual_sources})
