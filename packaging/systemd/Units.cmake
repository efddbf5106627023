# Runs at install time (install(SCRIPT)): the daily catch-up's systemd user units, placed where
# the user's systemd looks for them under the prefix of this install: /usr/lib/systemd/user for
# the package (/usr), share/systemd/user under any other prefix (~/.local/share/systemd/user),
# the service starting the velmora-report installed beside them. Off until the user enables the
# timer.

set(units_source "@VELMORA_UNITS_SOURCE@")
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(units_dir "${CMAKE_INSTALL_PREFIX}/lib/systemd/user")
else()
  set(units_dir "${CMAKE_INSTALL_PREFIX}/share/systemd/user")
endif()
set(VELMORA_BIN_DIR "${CMAKE_INSTALL_PREFIX}/bin")
# file(INSTALL) puts DESTDIR in front of an absolute destination by itself.
set(made "@VELMORA_UNITS_BUILD@/velmora-archive.service")
configure_file("${units_source}/velmora-archive.service.in" "${made}" @ONLY)
file(INSTALL "${made}" "${units_source}/velmora-archive.timer"
     DESTINATION "${units_dir}" FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
     WORLD_READ)
