# Writes the launcher and the widgets' autostart entry for the prefix being installed to and
# registers the launcher (run by `cmake --install`; the directory's install code sets the
# ORVANE_ variables).

# Exec names the program plainly when its path holds none of the characters the desktop entry
# format reserves, so that launchers which split Exec at spaces and know no quotes (xdg-open
# outside a desktop environment) run it too. Otherwise the path is quoted: a quoted argument
# escapes ", `, $ and \ with a backslash, and the value escapes every backslash once more.
# A literal % is %% either way.
function(orvane_exec_argument program out)
  set(exec "${CMAKE_INSTALL_PREFIX}/${ORVANE_BINDIR}/${program}")
  string(FIND "${exec}" "\\" backslash)
  if(exec MATCHES "[ \t\n\"'<>~|&;$*?#()`]" OR NOT backslash EQUAL -1)
    string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
    string(REPLACE "\\" "\\\\" exec "${exec}")
    string(REPLACE "%" "%%" exec "${exec}")
    set(${out} "\"${exec}\"" PARENT_SCOPE)
  else()
    string(REPLACE "%" "%%" exec "${exec}")
    set(${out} "${exec}" PARENT_SCOPE)
  endif()
endfunction()
orvane_exec_argument(orvane ORVANE_EXEC)
orvane_exec_argument(orvane-widgets ORVANE_WIDGETS_EXEC)
# Written in a folder of this destination's own: installs to other places may run at once.
string(MD5 destination "$ENV{DESTDIR}|${CMAKE_INSTALL_PREFIX}")
set(launcher "${ORVANE_LAUNCHER_WORK}/${destination}/orvane.desktop")
configure_file("${ORVANE_LAUNCHER_TEMPLATE}" "${launcher}" @ONLY)
file(INSTALL "${launcher}" DESTINATION "${CMAKE_INSTALL_PREFIX}/${ORVANE_DATADIR}/applications")
# The session starts the widgets from the system's autostart folder: /etc/xdg/autostart for a
# /usr install, <prefix>/etc/xdg/autostart (for XDG_CONFIG_DIRS) elsewhere.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(autostart "/etc/xdg/autostart")
else()
  set(autostart "${CMAKE_INSTALL_PREFIX}/${ORVANE_SYSCONFDIR}/xdg/autostart")
endif()
set(autostart_entry "${ORVANE_LAUNCHER_WORK}/${destination}/orvane-widgets.desktop")
configure_file("${ORVANE_AUTOSTART_TEMPLATE}" "${autostart_entry}" @ONLY)
file(INSTALL "${autostart_entry}" DESTINATION "${autostart}")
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
