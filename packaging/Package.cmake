# The Debian package and what only it needs besides the programs: man pages, the demo database,
# the copyright and changelog. `cpack -G DEB` in the build folder writes
# velmora_<version>_amd64.deb from the same install rules as `cmake --install`, with the prefix
# /usr. Included from the top level once the programs' targets are known.

set(VELMORA_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELMORA_MAN_DIR ${CMAKE_BINARY_DIR}/man)

find_program(HELP2MAN help2man)
find_program(GZIP gzip)
if(NOT HELP2MAN OR NOT GZIP)
  message(FATAL_ERROR "help2man and gzip make the man pages: install the Debian packages "
                      "help2man and gzip (scripts/setup.sh does)")
endif()

# One source per page: the commands' own --help, the window's page written by hand.
set(VELMORA_MAN_PAGES)
function(velmora_man_page name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "PROGRAM;SUMMARY;PAGE" "")
  set(out ${VELMORA_MAN_DIR}/${name}.1)
  if(arg_PAGE)
    set(source -DPAGE=${arg_PAGE} -DVERSION=${PROJECT_VERSION})
    set(depends ${arg_PAGE})
  else()
    set(source -DPROGRAM=$<TARGET_FILE:${arg_PROGRAM}> -DHELP2MAN=${HELP2MAN}
               -DVERSION=${PROJECT_VERSION} -DNAME=${arg_SUMMARY})
    set(depends ${arg_PROGRAM})
  endif()
  add_custom_command(
    OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELMORA_MAN_DIR}
    COMMAND ${CMAKE_COMMAND} ${source} -DGZIP=${GZIP} -DOUT=${out}
            -P ${VELMORA_PACKAGING_DIR}/ManPage.cmake
    DEPENDS ${depends} ${VELMORA_PACKAGING_DIR}/ManPage.cmake
    COMMENT "Making the man page ${name}(1)"
    VERBATIM)
  set(VELMORA_MAN_PAGES ${VELMORA_MAN_PAGES} ${out}.gz PARENT_SCOPE)
endfunction()

velmora_man_page(velmora PAGE ${VELMORA_PACKAGING_DIR}/velmora.1)
velmora_man_page(velmora-sql PROGRAM velmora-sql
                 SUMMARY "run a SELECT statement on Paradox tables and print the result as CSV")
velmora_man_page(velmora-report PROGRAM velmora-report
                 SUMMARY "write the music-monitoring report of broadcast dates without a window")

# The changelog, kept in Debian's form; its newest entry must be this version.
file(STRINGS ${VELMORA_PACKAGING_DIR}/changelog VELMORA_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT VELMORA_CHANGELOG_TOP MATCHES "^velmora \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with version ${PROJECT_VERSION}: "
                      "${VELMORA_CHANGELOG_TOP}")
endif()
set(VELMORA_CHANGELOG ${CMAKE_BINARY_DIR}/doc/changelog)
add_custom_command(
  OUTPUT ${VELMORA_CHANGELOG}.gz
  COMMAND ${CMAKE_COMMAND} -DPAGE=${VELMORA_PACKAGING_DIR}/changelog -DGZIP=${GZIP}
          -DOUT=${VELMORA_CHANGELOG} -P ${VELMORA_PACKAGING_DIR}/ManPage.cmake
  DEPENDS ${VELMORA_PACKAGING_DIR}/changelog ${VELMORA_PACKAGING_DIR}/ManPage.cmake
  COMMENT "Compressing the changelog"
  VERBATIM)
add_custom_target(package-files ALL DEPENDS ${VELMORA_MAN_PAGES} ${VELMORA_CHANGELOG}.gz)

install(FILES ${VELMORA_MAN_PAGES} DESTINATION share/man/man1)
# A new user points the window's folder here to try the program; the tables are only read.
install(FILES ${CMAKE_BINARY_DIR}/demo/PlayList.db ${CMAKE_BINARY_DIR}/demo/UseStyle.db
        DESTINATION share/velmora/demo)
install(FILES ${VELMORA_PACKAGING_DIR}/copyright ${VELMORA_CHANGELOG}.gz
        DESTINATION share/doc/velmora)

# The archive's daily catch-up as systemd user units (packaging/systemd/Units.cmake places them
# by the prefix given at install time). The build checks them with systemd-analyze where it is.
set(VELMORA_UNITS_SOURCE ${VELMORA_PACKAGING_DIR}/systemd)
set(VELMORA_UNITS_BUILD ${CMAKE_BINARY_DIR}/systemd)
configure_file(${VELMORA_UNITS_SOURCE}/Units.cmake ${VELMORA_UNITS_BUILD}/Units.cmake @ONLY)
install(SCRIPT ${VELMORA_UNITS_BUILD}/Units.cmake)

set(VELMORA_PACKAGE_MAINTAINER "Velmora developers <velmora@example.org>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velmora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${VELMORA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music-monitoring report from a radio station's playlist")
# The synopsis above is the first line of the control file's Description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Velmora reads the playlist tables (Paradox .db files) that a radio
station's automation suite keeps in one folder and builds the
music-monitoring report of a broadcast date and an hour interval: every
song aired, its air time, its duration booked as domestic or foreign
production by its language, the performer, and the totals. The report
opens in LibreOffice Calc as a new workbook.
.
The package holds the window (velmora), the same report without a
window for scheduled jobs (velmora-report), a command that runs a
SELECT statement on the tables and prints CSV (velmora-sql), a demo
database in /usr/share/velmora/demo, and a systemd user timer that
keeps the quota's archive every day once enabled
(systemctl --user enable --now velmora-archive.timer).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The shared libraries come from dpkg-shlibdeps; Qt's own texts (the boxes' buttons, the folder
# picker) in Ukrainian and Russian are data, which it cannot see.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libreoffice-calc)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
# The build keeps its debugging symbols; the package's programs go without them.
set(CPACK_STRIP_FILES ON)
# Install scripts see /usr as the prefix, as the installed files will, not the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR})
include(CPack)
