# The install a desktop user expects (cmake --install, or the Debian package
# that cpack makes of the same files): the program, its desktop entry, its
# icon in the hicolor theme, its AppStream metainfo, its manual page and its
# help page.
include(GNUInstallDirs)
set(TARVOLIN_APP_ID org.tarvolin.tarvolin)
set(desktop_files ${CMAKE_SOURCE_DIR}/resources/desktop)

install(TARGETS tarvolin RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/resources/tarvolin_help.htm DESTINATION ${CMAKE_INSTALL_DATADIR}/tarvolin)

# The desktop entry starts the executable installed with it, at the prefix
# given when installing (cmake --install --prefix, cpack).
install(CODE "
  set(TARVOLIN_BINDIR \"${CMAKE_INSTALL_BINDIR}\")
  set(TARVOLIN_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  set(TARVOLIN_DESKTOP_IN \"${desktop_files}/${TARVOLIN_APP_ID}.desktop.in\")
  set(TARVOLIN_DESKTOP_OUT \"${CMAKE_BINARY_DIR}/generated/${TARVOLIN_APP_ID}.desktop\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/desktop_entry.cmake\")
")

install(FILES ${desktop_files}/${TARVOLIN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(icon "48:icon/100.png" "96:icon/100@2x.png" "128:desktop/icon-128.png" "256:desktop/icon-256.png")
  string(REPLACE ":" ";" icon "${icon}")
  list(GET icon 0 size)
  list(GET icon 1 picture)
  install(FILES ${CMAKE_SOURCE_DIR}/resources/${picture}
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME ${TARVOLIN_APP_ID}.png)
endforeach()

# The manual page, compressed as the distributions keep them.
configure_file(${CMAKE_SOURCE_DIR}/resources/tarvolin.1.in ${CMAKE_BINARY_DIR}/generated/tarvolin.1 @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/generated/tarvolin.1.gz
                   COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/generated/tarvolin.1
                   DEPENDS ${CMAKE_BINARY_DIR}/generated/tarvolin.1)
add_custom_target(tarvolin_manual DEPENDS ${CMAKE_BINARY_DIR}/generated/tarvolin.1.gz)
add_dependencies(tarvolin tarvolin_manual)
install(FILES ${CMAKE_BINARY_DIR}/generated/tarvolin.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# cpack -G DEB: a Debian package of the install under /usr, its library
# dependencies found by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvolin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "tarvolin developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "media player that plays a rated collection on its own")
set(CPACK_PACKAGE_DESCRIPTION
    "Build a collection of media files once, rate its tracks in classes (S, A, B, C, X, unmarked), "
    "and tarvolin plays the collection on its own, track after track, by play mode, by the classes "
    "chosen for play and by what was already played. Every text of the interface is in Greek and "
    "English.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Help and the links open through the desktop's opener; a Wayland session
# needs Qt's plugin for it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-wayland")
include(CPack)
