# The program as a desktop installs it: its icon (drawn once as SVG, made into PNG sizes at
# build time), used by the window too, and its desktop entry. Included from the top level.

set(VELMORA_DESKTOP_DIR ${CMAKE_CURRENT_LIST_DIR})
set(VELMORA_ICON_SVG ${VELMORA_DESKTOP_DIR}/velmora.svg)
set(VELMORA_ICON_SIZES 16 22 24 32 48 64 128 256)

find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert makes the icon's PNG sizes: install the Debian package "
                      "librsvg2-bin (scripts/setup.sh does)")
endif()

set(VELMORA_ICON_PNGS)
foreach(size ${VELMORA_ICON_SIZES})
  set(png ${CMAKE_BINARY_DIR}/icon/velmora-${size}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icon
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${VELMORA_ICON_SVG}
    DEPENDS ${VELMORA_ICON_SVG}
    COMMENT "Drawing the ${size}x${size} icon")
  list(APPEND VELMORA_ICON_PNGS ${png})
  install(FILES ${png} DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME velmora.png)
endforeach()
install(FILES ${VELMORA_ICON_SVG} DESTINATION share/icons/hicolor/scalable/apps)

# The window's own icon, from the same PNGs.
qt_add_resources(velmora_app velmora_icon PREFIX /icon BASE ${CMAKE_BINARY_DIR}/icon
                 FILES ${VELMORA_ICON_PNGS})

# The entry names the program by its full path, so it is written when the prefix is known: at
# install time (cmake --install --prefix DIR), not when the build is configured.
install(CODE "set(VELMORA_DESKTOP_TEMPLATE \"${VELMORA_DESKTOP_DIR}/velmora.desktop.in\")
set(VELMORA_DESKTOP_WORK \"${CMAKE_BINARY_DIR}/desktop-entry\")")
install(SCRIPT ${VELMORA_DESKTOP_DIR}/InstallDesktopEntry.cmake)
