# Runs at build time: makes one compressed man page, section 1, either from a program's --help
# through help2man (PROGRAM, NAME: the line under NAME) or from a page written by hand (PAGE, in
# which @VERSION@ stands for the version when VERSION is given).
# gzip -n keeps the name and time of the build out of the file, as Debian asks.

if(PAGE AND VERSION)
  configure_file("${PAGE}" "${OUT}" @ONLY)
elseif(PAGE)
  configure_file("${PAGE}" "${OUT}" COPYONLY)
else()
  execute_process(
    COMMAND "${HELP2MAN}" --no-info --section=1 "--version-string=${VERSION}" "--name=${NAME}"
            "--output=${OUT}" "${PROGRAM}"
    RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "help2man could not make the page of ${PROGRAM}: ${error}")
  endif()
endif()
execute_process(COMMAND "${GZIP}" -9nf "${OUT}" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${OUT}")
endif()
