# Fails when a translation file is out of step with the code: run lupdate over the sources
# into a copy of it and look for texts without a translation (new or unfinished) and
# translations of texts the code no longer has.
#   cmake -DLUPDATE=... -DSOURCES=<folder> -DTS_FILE=<file.ts> -DWORK_DIR=<folder>
#         [-DLUPDATE_OPTIONS=<options>] -P CheckTranslation.cmake
file(MAKE_DIRECTORY "${WORK_DIR}")
get_filename_component(name "${TS_FILE}" NAME)
set(copy "${WORK_DIR}/${name}")
file(COPY_FILE "${TS_FILE}" "${copy}")
execute_process(COMMAND "${LUPDATE}" -silent -locations none ${LUPDATE_OPTIONS} "${SOURCES}" -ts "${copy}"
  RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "lupdate failed (${result}): ${errors}")
endif()
file(READ "${copy}" content)
string(REGEX MATCHALL "<source>[^<]*</source>[ \n]*(<comment>[^<]*</comment>[ \n]*)?<translation type=\"(unfinished|vanished|obsolete)\""
  stale "${content}")
if(stale)
  list(JOIN stale "\n" listed)
  message(FATAL_ERROR "${name} is out of step with the code (cmake --build <build> --target update_translations, "
    "then translate):\n${listed}")
endif()
message(STATUS "${name}: every text translated")
