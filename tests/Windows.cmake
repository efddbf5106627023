# The test programs of the Windows cross build (scripts/windows.sh --test runs them under Wine,
# scripts/windows/wine-test.sh, which lists the ones it runs). pxlib has no Windows build here:
# their tables are written and read back by pxlib on the Linux side, and openpyxl reads their
# workbooks there, through the pxlib bridge (tools/pxwrite/PxBridge.h, tests/pxlib-bridge/).
# docs/windows.md lists the test programs not built here and why. Included from the top level.
add_library(velmora_pxwrite STATIC ${CMAKE_SOURCE_DIR}/tools/pxwrite/PxRemote.cpp
  ${CMAKE_SOURCE_DIR}/tools/pxwrite/PxRecords.cpp ${CMAKE_SOURCE_DIR}/tools/pxwrite/PxBridge.cpp)
target_include_directories(velmora_pxwrite PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(velmora_pxwrite PUBLIC Qt6::Core)

file(GLOB VELMORA_TEST_SUPPORT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/support/*.cpp)
add_library(velmora_testsupport STATIC ${VELMORA_TEST_SUPPORT})
target_link_libraries(velmora_testsupport PUBLIC velmora_app velmora_report_cli velmora_pxwrite
  Qt6::Test)
add_dependencies(velmora_testsupport velmora-sql velmora-report velmora-codepages)
target_compile_definitions(velmora_testsupport PUBLIC
  VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VELMORA_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/../shared/fixtures/paradox"
  VELMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")

# Every test program but the Linux install's and package's, the test of the Linux writer, and
# the window test of Qt's own texts, below.
file(GLOB VELMORA_WINDOWS_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/tst_*.cpp)
list(FILTER VELMORA_WINDOWS_TEST_SOURCES EXCLUDE REGEX "/tst_(install|package|pxwrite|qttexts)\\.cpp$")
foreach(src ${VELMORA_WINDOWS_TEST_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE velmora_testsupport)
endforeach()
list(JOIN VELMORA_TRANSLATED_SOURCES "|" VELMORA_TRANSLATED_SOURCES_JOINED)
target_compile_definitions(tst_window_languages PRIVATE VELMORA_LUPDATE="lupdate"
  VELMORA_TRANSLATED_SOURCES="${VELMORA_TRANSLATED_SOURCES_JOINED}")

# A window's test: it needs a screen and Qt's translations beside it (translations\), so it is
# kept apart from those above and run by scripts/windows/wine-setup-test.sh.
add_executable(tst_qttexts ${CMAKE_SOURCE_DIR}/tests/tst_qttexts.cpp)
target_link_libraries(tst_qttexts PRIVATE velmora_app Qt6::Test)
set_target_properties(tst_qttexts PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/window-tests)
