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
