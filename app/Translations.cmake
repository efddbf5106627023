# The window's translations: translations/velmora_<language>.ts, kept in the repository, are
# compiled by lrelease into .qm files that go into the program as resources (:/i18n/), so nothing
# lands beside it. The original's Russian texts in the code are the source texts.
#
# After adding or changing a window text: cmake --build build --target update_translations
# (lupdate) brings every .ts file up to date with the code; translate what it marks unfinished.
# Included from the top level.

find_package(Qt6 REQUIRED COMPONENTS LinguistTools)

set(VELMORA_TS_FILES
  ${CMAKE_SOURCE_DIR}/translations/velmora_uk.ts
  ${CMAKE_SOURCE_DIR}/translations/velmora_en.ts)
set_source_files_properties(${VELMORA_TS_FILES}
  PROPERTIES OUTPUT_LOCATION ${CMAKE_BINARY_DIR}/translations)

# Every file with a window text: the window's, the spreadsheet layer's two messages, which the
# window shows, and the quota tab's captions, declared with the quota's keys.
set(VELMORA_TRANSLATED_SOURCES ${VELMORA_APP_SOURCES} ${CMAKE_SOURCE_DIR}/app/main.cpp
  ${CMAKE_SOURCE_DIR}/spreadsheet/UExcel.cpp ${CMAKE_SOURCE_DIR}/report/QuotaKeys.cpp)
# Without line numbers, so that a change elsewhere in a file leaves the .ts files alone; a text
# gone from the code goes from them too.
qt_add_lupdate(velmora_app
  TS_FILES ${VELMORA_TS_FILES}
  SOURCES ${VELMORA_TRANSLATED_SOURCES}
  INCLUDE_DIRECTORIES ${CMAKE_SOURCE_DIR}
  OPTIONS -locations none -no-obsolete -source-language ru_RU)

qt_add_lrelease(velmora_app
  TS_FILES ${VELMORA_TS_FILES}
  QM_FILES_OUTPUT_VARIABLE VELMORA_QM_FILES)
# Stored uncompressed, so the package test finds each .qm file in the program as it was built.
qt_add_resources(velmora_app velmora_translations PREFIX /i18n
  BASE ${CMAKE_BINARY_DIR}/translations FILES ${VELMORA_QM_FILES}
  OPTIONS --no-compress)
