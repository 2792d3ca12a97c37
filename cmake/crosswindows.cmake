# The 32-bit Windows side (cmake/windows/): the bridge program, the built-in room as wadapi.dll,
# the Wine tests' libraries, and the core with its tests, cross-built with mingw-w64 as a project
# of its own into bin/ beside the card. Switched on when the cross compiler is there. The core's
# tests for Windows are built and run once, not again in the sanitizer's build: mingw-w64 has no
# sanitizers, so they would run the same code a second time.
find_program(HGS_MINGW_CXX i686-w64-mingw32-g++-posix)
set(HGS_BRIDGE_BUILT OFF)
if(HGS_MINGW_CXX)
    include(ExternalProject)
    set(HGS_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
    if(HGS_BUILD_TESTS AND NOT HGS_SANITIZE)
        set(HGS_WINDOWS_CORE_TESTS ON)
    else()
        set(HGS_WINDOWS_CORE_TESTS OFF)
    endif()
    set(HGS_BRIDGE_PROGRAM ${CMAKE_BINARY_DIR}/bin/hgs-wadapi-bridge.exe)
    set(HGS_WINDOWS_ROOM ${CMAKE_BINARY_DIR}/bin/wadapi.dll)
    # The host's compiler and linker flags (dpkg-buildflags exports them) are not the cross
    # compiler's: its configure runs without them, and it takes its own.
    ExternalProject_Add(hgs_bridge_win32
        SOURCE_DIR ${PROJECT_SOURCE_DIR}/cmake/windows
        BINARY_DIR ${HGS_WINDOWS_DIR}
        CONFIGURE_COMMAND
            ${CMAKE_COMMAND} -E env --unset=CFLAGS --unset=CXXFLAGS --unset=CPPFLAGS
                --unset=LDFLAGS
            ${CMAKE_COMMAND} -G ${CMAKE_GENERATOR} -S <SOURCE_DIR> -B <BINARY_DIR>
            # The benchmark's and the tests' folders are handed over whether they are built or not.
            --no-warn-unused-cli
            -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-i686.cmake
            -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
            -DHGS_OUTPUT_DIR=${CMAKE_BINARY_DIR}/bin
            -DHGS_WERROR=${HGS_WERROR}
            -DHGS_BUILD_TESTS=${HGS_BUILD_TESTS}
            -DHGS_BUILD_CORE_TESTS=${HGS_WINDOWS_CORE_TESTS}
            -DHGS_TEST_OUTPUT_DIR=${CMAKE_BINARY_DIR}/tests/bridge/win32
            -DHGS_BUILD_BENCH=${HGS_BUILD_BENCH}
            -DHGS_MEMORY_WADAPI_DIR=${CMAKE_BINARY_DIR}/bench/win32
        BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
        # Its sources are the card's too: let its own build decide what is out of date.
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${HGS_BRIDGE_PROGRAM} ${HGS_WINDOWS_ROOM})
    set(HGS_BRIDGE_BUILT ON)
    # The core's tests under Wine and the Windows card's are the Windows build's own (tests/core/,
    # tests/win32/): CTest takes them from there into this build's run, once that build has made
    # them.
    if(HGS_WINDOWS_CORE_TESTS)
        set(content "")
        foreach(folder IN ITEMS tests-core tests-win32-system tests-win32-window)
            set(windows_tests ${HGS_WINDOWS_DIR}/${folder}/CTestTestfile.cmake)
            string(APPEND content "if(EXISTS \"${windows_tests}\")\n"
                                  "    include(\"${windows_tests}\")\nendif()\n")
        endforeach()
        file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/windows-core-tests.cmake CONTENT "${content}")
        set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
            TEST_INCLUDE_FILES ${CMAKE_BINARY_DIR}/windows-core-tests.cmake)
    endif()
    install(PROGRAMS ${HGS_BRIDGE_PROGRAM} DESTINATION ${HGS_BRIDGEDIR} COMPONENT bridge)
    # A library is loaded, not run: Wine maps it without the execute bit.
    install(FILES ${HGS_WINDOWS_ROOM} DESTINATION ${HGS_BRIDGEDIR} COMPONENT bridge)
else()
    message(STATUS "i686-w64-mingw32-g++-posix not found: the bridge program to a Windows chat "
                   "library is not built, and its Wine tests skip (Debian: apt-get install "
                   "g++-mingw-w64-i686)")
endif()
