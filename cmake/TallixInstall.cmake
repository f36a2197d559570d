# Where `cmake --install` puts the programs and their files (FHS places under the prefix),
# and the Debian package CPack makes of them.
install(TARGETS TallixCLine RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS tallix_gamma LIBRARY DESTINATION ${TALLIX_INSTALL_MODULEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/data/TallixCLine.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

if(TALLIX_DESKTOP)
  install(TARGETS Tallix RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS tallix_chart LIBRARY DESTINATION ${TALLIX_INSTALL_MODULEDIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/Graphics ${PROJECT_SOURCE_DIR}/data/Languages
          DESTINATION ${TALLIX_INSTALL_DATADIR})
  install(FILES ${PROJECT_SOURCE_DIR}/data/tallix.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/tallix.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tallix)
set(CPACK_PACKAGE_VENDOR Orvane)
set(CPACK_PACKAGE_CONTACT "Orvane <tallix@orvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Expression calculator with a console and a desktop program")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The update check loads libcurl when it runs, so the libraries linked do not name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4")
set(CPACK_STRIP_FILES ON)
include(CPack)
