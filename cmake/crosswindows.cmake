# The 32-bit Windows side (bridge/): the bridge program, the built-in room as wadapi.dll and the
# Wine tests' libraries, cross-built with mingw-w64 as a project of its own into bin/ beside the
# card. Switched on when the cross compiler is there.
find_program(HGS_MINGW_CXX i686-w64-mingw32-g++-posix)
set(HGS_BRIDGE_BUILT OFF)
if(HGS_MINGW_CXX)
    include(ExternalProject)
    set(HGS_BRIDGE_PROGRAM ${CMAKE_BINARY_DIR}/bin/hgs-wadapi-bridge.exe)
    set(HGS_WINDOWS_ROOM ${CMAKE_BINARY_DIR}/bin/wadapi.dll)
    # The host's compiler and linker flags (dpkg-buildflags exports them) are not the cross
    # compiler's: its configure runs without them, and it takes its own.
    ExternalProject_Add(hgs_bridge_win32
        SOURCE_DIR ${PROJECT_SOURCE_DIR}/bridge
        BINARY_DIR ${CMAKE_BINARY_DIR}/bridge-win32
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
            -DHGS_TEST_OUTPUT_DIR=${CMAKE_BINARY_DIR}/tests/bridge/win32
            -DHGS_BUILD_BENCH=${HGS_BUILD_BENCH}
            -DHGS_MEMORY_WADAPI_DIR=${CMAKE_BINARY_DIR}/bench/win32
        BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR>
        # Its sources are the card's too: let its own build decide what is out of date.
        BUILD_ALWAYS ON
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${HGS_BRIDGE_PROGRAM} ${HGS_WINDOWS_ROOM})
    set(HGS_BRIDGE_BUILT ON)
    install(PROGRAMS ${HGS_BRIDGE_PROGRAM} DESTINATION ${HGS_BRIDGEDIR} COMPONENT bridge)
    # A library is loaded, not run: Wine maps it without the execute bit.
    install(FILES ${HGS_WINDOWS_ROOM} DESTINATION ${HGS_BRIDGEDIR} COMPONENT bridge)
else()
    message(STATUS "i686-w64-mingw32-g++-posix not found: the bridge program to a Windows chat "
                   "library is not built, and its Wine tests skip (Debian: apt-get install "
                   "g++-mingw-w64-i686)")
endif()
