# SPDX-License-Identifier: GPL-3.0-or-later
# Where `cmake --install` puts the programs and their files (FHS places under the prefix),
# and the Debian package CPack makes of them.

# Debian keeps manual pages and changelogs compressed at the highest level, without name or time
# in the header, so that every build of a release gives the same bytes.
find_program(TALLIX_GZIP gzip REQUIRED)
set(TALLIX_DOC_BUILD_DIR ${PROJECT_BINARY_DIR}/doc)
set(TALLIX_COMPRESSED)
foreach(Source IN ITEMS TallixCLine.1 Tallix.1 changelog)
  set(Compressed ${TALLIX_DOC_BUILD_DIR}/${Source}.gz)
  add_custom_command(OUTPUT ${Compressed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TALLIX_DOC_BUILD_DIR}
    COMMAND ${TALLIX_GZIP} -9n -c ${PROJECT_SOURCE_DIR}/data/${Source} > ${Compressed}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/${Source}
    VERBATIM)
  list(APPEND TALLIX_COMPRESSED ${Compressed})
endforeach()
add_custom_target(tallix_documents ALL DEPENDS ${TALLIX_COMPRESSED})

# The changelog's newest entry names the release the package is made of.
file(STRINGS ${PROJECT_SOURCE_DIR}/data/changelog TALLIX_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT TALLIX_CHANGELOG_HEAD MATCHES "^tallix \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "data/changelog does not begin with the entry of ${PROJECT_VERSION}")
endif()

set(TALLIX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/tallix)
install(TARGETS TallixCLine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tallix_gamma LIBRARY DESTINATION ${TALLIX_INSTALL_MODULEDIR})
install(FILES ${TALLIX_DOC_BUILD_DIR}/TallixCLine.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${TALLIX_DOC_BUILD_DIR}/changelog.gz ${PROJECT_SOURCE_DIR}/data/copyright
        DESTINATION ${TALLIX_INSTALL_DOCDIR})

if(TALLIX_DESKTOP)
  install(TARGETS Tallix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS tallix_chart LIBRARY DESTINATION ${TALLIX_INSTALL_MODULEDIR})
  install(FILES ${TALLIX_DOC_BUILD_DIR}/Tallix.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Graphics ${PROJECT_SOURCE_DIR}/data/Languages
          DESTINATION ${TALLIX_INSTALL_DATADIR})
  install(FILES ${PROJECT_SOURCE_DIR}/data/tallix.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/io.github.orvane.tallix.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/data/tallix.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallix)
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_CONTACT "Orvane <tallix@orvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Expression calculator with a console and a desktop program")
# The extended description, below the summary; CPack indents it.
set(CPACK_PACKAGE_DESCRIPTION "Tallix reads an expression in a free syntax: numbers in four bases with
separators, percent signs and colon times, operators, three kinds of brackets,
named constants and functions. It reports every problem with its position and
computes a result from whatever it could read, in 80-bit extended precision.

TallixCLine evaluates its argument and prints the result and the messages.
Tallix, the desktop program, evaluates as you type, highlights errors and
matching brackets, shows the result in any base from 2 to 36, as a time, in
Roman numerals or in words, keeps favorite expressions and plots the input as
a function of x.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TALLIX_WEB})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The update check loads libcurl when it runs, so the libraries linked do not name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4")
set(CPACK_STRIP_FILES ON)
include(CPack)
