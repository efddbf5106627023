# What Windows reads from a program file itself, compiled by windres into each program: its
# version information (from the project's version), its manifest and, for the window, the icon
# the Linux menu shows. Included from the top level on Windows only, after the programs exist.

set(VELMORA_WINDOWS_DIR ${CMAKE_CURRENT_LIST_DIR})

# The icon, made at build time from the PNG sizes app/desktop draws (PNG entries, which Windows
# Vista and later read in an .ico).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(VELMORA_ICO ${CMAKE_BINARY_DIR}/icon/velmora.ico)
set(VELMORA_ICO_SIZES 16 24 32 48 64 128 256)
set(VELMORA_ICO_PNGS)
foreach(size ${VELMORA_ICO_SIZES})
  list(APPEND VELMORA_ICO_PNGS ${CMAKE_BINARY_DIR}/icon/velmora-${size}.png)
endforeach()
add_custom_command(
  OUTPUT ${VELMORA_ICO}
  COMMAND Python3::Interpreter ${VELMORA_WINDOWS_DIR}/make-ico.py ${VELMORA_ICO} ${VELMORA_ICO_PNGS}
  DEPENDS ${VELMORA_WINDOWS_DIR}/make-ico.py ${VELMORA_ICO_PNGS}
  COMMENT "Making the Windows icon")

# TARGET gets a resource file with its DESCRIPTION, the manifest of its KIND (window or
# command: velmora-KIND.manifest here) and, when given, ICON.
function(velmora_windows_resources target kind description)
  set(VELMORA_RC_FILE_NAME "${target}.exe")
  set(VELMORA_RC_DESCRIPTION "${description}")
  set(VELMORA_RC_MANIFEST "${VELMORA_WINDOWS_DIR}/velmora-${kind}.manifest")
  set(VELMORA_RC_ICON "")
  set(depends ${VELMORA_RC_MANIFEST})
  if(ARGC GREATER 3)
    set(VELMORA_RC_ICON "1 ICON \"${ARGV3}\"")
    list(APPEND depends ${ARGV3})
  endif()
  set(rc ${CMAKE_BINARY_DIR}/resources/${target}.rc)
  configure_file(${VELMORA_WINDOWS_DIR}/version.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_source_files_properties(${rc} TARGET_DIRECTORY ${target} PROPERTIES OBJECT_DEPENDS "${depends}")
endfunction()

# The window's target lists the icon so that this folder's rule makes it.
target_sources(velmora PRIVATE ${VELMORA_ICO})
velmora_windows_resources(velmora window "Velmora: the music-monitoring report" ${VELMORA_ICO})
velmora_windows_resources(velmora-report command "Velmora: reports and the quota archive")
velmora_windows_resources(velmora-sql command "Velmora: a query of the playlist tables")
