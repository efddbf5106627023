# The test programs of the Windows cross build (scripts/windows.sh --test runs them under Wine):
# those that need neither pxlib, which has no Windows build here, nor a window nor LibreOffice.
# docs/windows.md lists the others and why. Included from the top level.
add_library(velmora_wintestsupport STATIC
  ${CMAKE_SOURCE_DIR}/tests/support/TestSupport.cpp ${CMAKE_SOURCE_DIR}/tests/support/Bytes.cpp)
target_link_libraries(velmora_wintestsupport PUBLIC velmora_core Qt6::Test)
target_compile_definitions(velmora_wintestsupport PUBLIC
  VELMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VELMORA_FIXTURES_DIR="${CMAKE_SOURCE_DIR}/../shared/fixtures/paradox"
  VELMORA_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
set(VELMORA_WINDOWS_TESTS_BUILT tst_datetime tst_formatduration tst_settings)
foreach(name ${VELMORA_WINDOWS_TESTS_BUILT})
  add_executable(${name} ${CMAKE_SOURCE_DIR}/tests/${name}.cpp)
  target_link_libraries(${name} PRIVATE velmora_wintestsupport)
endforeach()

# A window's test: it needs a screen and Qt's translations beside it (translations\), so it is
# kept apart from those above and run by scripts/windows/wine-setup-test.sh.
add_executable(tst_qttexts ${CMAKE_SOURCE_DIR}/tests/tst_qttexts.cpp)
target_link_libraries(tst_qttexts PRIVATE velmora_app Qt6::Test)
set_target_properties(tst_qttexts PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin/window-tests)
