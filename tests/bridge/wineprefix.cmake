# The Wine tests' throwaway prefix: made anew once per test run (-DACTION=make), and its
# wineserver with every process in it stopped at the end (-DACTION=stop). Headless: a console
# program needs no display, the dialogs for downloading Mono and Gecko are switched off, no menu
# entries are made for the desktop, and a program that crashes shows no dialog that would wait
# for a click: it ends, and its test fails.
find_program(WINE wine)
find_program(WINESERVER wineserver)
if(NOT WINE OR NOT WINESERVER)
    message(STATUS "wine not found; the Wine tests skip")
    return()
endif()
set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEARCH} win32)
set(ENV{WINEDEBUG} -all)
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml,winemenubuilder.exe=d")
unset(ENV{DISPLAY})
if(ACTION STREQUAL "make")
    if(EXISTS ${PREFIX})
        execute_process(COMMAND ${WINESERVER} -k ERROR_QUIET)
        file(REMOVE_RECURSE ${PREFIX})
    endif()
    execute_process(COMMAND ${WINE} wineboot --init RESULT_VARIABLE made)
    set(quiet 1)
    if(made EQUAL 0)
        execute_process(
            COMMAND ${WINE} reg add "HKCU\\Software\\Wine\\WineDbg" /v ShowCrashDialog
                /t REG_DWORD /d 0 /f
            RESULT_VARIABLE quiet OUTPUT_QUIET)
    endif()
    execute_process(COMMAND ${WINESERVER} -w)
    if(NOT made EQUAL 0)
        message(FATAL_ERROR "wineboot could not make the prefix ${PREFIX}")
    elseif(NOT quiet EQUAL 0)
        message(FATAL_ERROR "could not switch off the crash dialog in the prefix ${PREFIX}")
    endif()
else()
    execute_process(COMMAND ${WINESERVER} -k ERROR_QUIET)
endif()
