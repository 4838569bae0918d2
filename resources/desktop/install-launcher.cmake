# Writes the launcher for the prefix being installed to and registers it (run by
# `cmake --install`; the directory's install code sets the ORVANE_ variables).
set(exec "${CMAKE_INSTALL_PREFIX}/${ORVANE_BINDIR}/orvane")
# A quoted argument of Exec escapes ", `, $ and \ with a backslash, and the value escapes
# every backslash once more; a literal % is %%.
string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "%" "%%" exec "${exec}")
set(ORVANE_EXEC "\"${exec}\"")
# Written in a folder of this destination's own: installs to other places may run at once.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(launcher "${ORVANE_LAUNCHER_WORK}/${destination}/orvane.desktop")
configure_file("${ORVANE_LAUNCHER_TEMPLATE}" "${launcher}" @ONLY)
file(INSTALL "${launcher}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${ORVANE_DATADIR}/applications")
file(REMOVE_RECURSE "${ORVANE_LAUNCHER_WORK}/${destination}")

# Straight onto this machine (no DESTDIR: a package's own triggers do this), orvane:// links
# reach the desktop's handler list and the icon cache sees the new icons.
if("$ENV{DESTDIR}" STREQUAL "")
  set(applications "${CMAKE_INSTALL_PREFIX}/${ORVANE_DATADIR}/applications")
  set(hicolor "${CMAKE_INSTALL_PREFIX}/${ORVANE_DATADIR}/icons/hicolor")
  find_program(update_desktop_database update-desktop-database)
  if(update_desktop_database)
    message(STATUS "Registering orvane:// links in ${applications}")
    execute_process(COMMAND "${update_desktop_database}" -q "${applications}")
  else()
    message(STATUS "update-desktop-database is missing (desktop-file-utils): orvane:// links are not registered")
  endif()
  find_program(gtk_update_icon_cache gtk-update-icon-cache)
  if(gtk_update_icon_cache AND EXISTS "${hicolor}/index.theme")
    execute_process(COMMAND "${gtk_update_icon_cache}" -q -t -f "${hicolor}")
  endif()
endif()
