# Run while installing: writes the desktop entry with Exec naming the
# installed executable, quoted and escaped as the Desktop Entry rules ask
# ("\" "\"" "$" "`" escaped inside the quotes, then "\" once more as in any
# string value, and "%" doubled), and installs it.
if(IS_ABSOLUTE "${TARVOLIN_BINDIR}")
  set(exe "${TARVOLIN_BINDIR}/tarvolin")
else()
  set(exe "${CMAKE_INSTALL_PREFIX}/${TARVOLIN_BINDIR}/tarvolin")
endif()
if(IS_ABSOLUTE "${TARVOLIN_DATADIR}")
  set(applications "${TARVOLIN_DATADIR}/applications")
else()
  set(applications "${CMAKE_INSTALL_PREFIX}/${TARVOLIN_DATADIR}/applications")
endif()
string(REPLACE "\\" "\\\\\\\\" quoted "${exe}")
foreach(c "\"" "$" "`")
  string(REPLACE "${c}" "\\\\${c}" quoted "${quoted}")
endforeach()
string(REPLACE "%" "%%" quoted "${quoted}")
set(TARVOLIN_DESKTOP_EXEC "\"${quoted}\"")
configure_file("${TARVOLIN_DESKTOP_IN}" "${TARVOLIN_DESKTOP_OUT}" @ONLY)
file(INSTALL DESTINATION "${applications}" TYPE FILE FILES "${TARVOLIN_DESKTOP_OUT}")
