# Makes each test's own home, configuration, state, data, cache and runtime folders anew, empty:
#   cmake -DROOT=folder -DTESTS=name,name,... -P testfolders.cmake
# The runtime folder is the user's alone, as the desktop makes it.
file(REMOVE_RECURSE ${ROOT})
string(REPLACE "," ";" tests "${TESTS}")
foreach(test IN LISTS tests)
    set(home ${ROOT}/${test})
    file(MAKE_DIRECTORY ${home}/.config ${home}/.local/state ${home}/.local/share ${home}/.cache
        ${home}/runtime)
    file(CHMOD ${home}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endforeach()
