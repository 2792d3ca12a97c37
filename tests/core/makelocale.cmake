# Makes the locale de_DE.UTF-8, whose decimal separator is a comma, in FOLDER, for LOCPATH.
# Never fails: without localedef or glibc's locale sources (Debian: locales) the test that wants
# it skips and says so.
find_program(LOCALEDEF localedef)
if(NOT LOCALEDEF)
    message(STATUS "localedef not found: no decimal-comma locale")
    return()
endif()
file(MAKE_DIRECTORY ${FOLDER})
execute_process(
    COMMAND ${LOCALEDEF} --no-archive -c -i de_DE -f UTF-8 ${FOLDER}/de_DE.UTF-8
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT EXISTS ${FOLDER}/de_DE.UTF-8/LC_NUMERIC)
    message(STATUS "localedef could not make de_DE.UTF-8 (${result}): ${out}")
endif()
