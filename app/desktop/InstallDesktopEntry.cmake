# Runs at install time: writes the desktop entry for the prefix of this install and installs it
# under share/applications (below DESTDIR where one is set, as every installed file goes).

# A prefix given as a relative folder names one below where the install runs.
get_filename_component(prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
set(program "${prefix}/bin/velmora")
set(icon "${prefix}/share/icons/hicolor/scalable/apps/velmora.svg")
if(program MATCHES "[\r\n]")
  message(FATAL_ERROR "The install folder's name holds a line break, which a desktop entry "
                      "cannot hold: ${prefix}")
endif()

# Installed for every user in a prefix whose programs and icons every session finds (the
# package's /usr), the entry names them, as the desktop's own programs do.
if(prefix STREQUAL "/usr" OR prefix STREQUAL "/usr/local")
  set(program velmora)
  set(icon velmora)
endif()

# Exec takes a command line: a path with anything but plain letters, digits and a few safe
# marks goes in double quotes, inside which ", `, $ and \ take a backslash; a literal % is
# written %%. The value as a whole is a string, in which every backslash is doubled once more.
set(exec "${program}")
if(exec MATCHES "[^A-Za-z0-9/._+,=@-]")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "\"" "\\\"" exec "${exec}")
  string(REPLACE "`" "\\`" exec "${exec}")
  string(REPLACE "$" "\\$" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
string(REPLACE "\\" "\\\\" icon "${icon}")

set(VELMORA_DESKTOP_EXEC "${exec}")
set(VELMORA_DESKTOP_ICON "${icon}")
# A folder of this install's own: two installs at once (a package being made while a user
# installs) must not take each other's entry.
string(MD5 work "$ENV{DESTDIR}${prefix}")
set(work "${VELMORA_DESKTOP_WORK}/${work}")
configure_file("${VELMORA_DESKTOP_TEMPLATE}" "${work}/velmora.desktop" @ONLY)
file(INSTALL DESTINATION "${prefix}/share/applications" TYPE FILE
     FILES "${work}/velmora.desktop")
