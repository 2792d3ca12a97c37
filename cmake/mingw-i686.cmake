# Cross-building for 32-bit Windows with Debian's mingw-w64. The posix thread model of the
# compiler, since the default win32 one has no std::thread.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(HGS_MINGW_PREFIX i686-w64-mingw32)
find_program(CMAKE_CXX_COMPILER ${HGS_MINGW_PREFIX}-g++-posix REQUIRED)
# GoogleTest's project asks for C as well.
find_program(CMAKE_C_COMPILER ${HGS_MINGW_PREFIX}-gcc-posix REQUIRED)
find_program(CMAKE_RC_COMPILER ${HGS_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${HGS_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
