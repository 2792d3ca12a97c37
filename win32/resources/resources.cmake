# The Windows program's resources: the pig-face icon (hgs-player.ico, which tools/pigart writes
# from the core's drawing), the version information and the manifest. Included by the Windows
# build's top folder, where the resource compiler is switched on for every folder below it;
# the program's CMakeLists.txt then calls hgs_card_resources(hgs-player) once.
enable_language(RC)

set(HGS_CARD_RESOURCES_DIR ${CMAKE_CURRENT_LIST_DIR})
get_filename_component(hgs_project_root ${CMAKE_CURRENT_LIST_DIR}/../.. ABSOLUTE)

# The version is the project's (the top CMakeLists.txt), the copyright and licence the LICENSE
# file's.
file(STRINGS ${hgs_project_root}/CMakeLists.txt hgs_project_line
    REGEX "^project\\(HGS_Player VERSION ")
string(REGEX REPLACE ".* VERSION ([0-9]+)\\.([0-9]+) .*" "\\1;\\2" hgs_version_parts
    "${hgs_project_line}")
list(LENGTH hgs_version_parts hgs_version_length)
if(NOT hgs_version_length EQUAL 2)
    message(FATAL_ERROR "win32/resources: no version MAJOR.MINOR in the top CMakeLists.txt")
endif()
list(GET hgs_version_parts 0 hgs_major)
list(GET hgs_version_parts 1 hgs_minor)
set(HGS_CARD_VERSION ${hgs_major}.${hgs_minor})
set(HGS_CARD_VERSION_QUAD ${hgs_major}.${hgs_minor}.0.0)
set(HGS_CARD_VERSION_COMMAS ${hgs_major},${hgs_minor},0,0)

file(STRINGS ${hgs_project_root}/LICENSE hgs_licence_lines LIMIT_COUNT 3)
list(GET hgs_licence_lines 0 HGS_CARD_LICENCE)
file(STRINGS ${hgs_project_root}/LICENSE HGS_CARD_COPYRIGHT REGEX "^Copyright " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright \\([cC]\\) [0-9, -]+ " "" HGS_CARD_COMPANY "${HGS_CARD_COPYRIGHT}")
if(NOT HGS_CARD_LICENCE STREQUAL "MIT License" OR HGS_CARD_COMPANY STREQUAL HGS_CARD_COPYRIGHT)
    message(FATAL_ERROR "win32/resources: LICENSE starts with no licence name or copyright line")
endif()
set(HGS_CARD_PRODUCT "Hogsnort Player Card")

set(HGS_CARD_ICON_FILE ${CMAKE_CURRENT_LIST_DIR}/hgs-player.ico)
set(HGS_CARD_MANIFEST_FILE ${CMAKE_BINARY_DIR}/resources/hgs-player.manifest)
configure_file(${CMAKE_CURRENT_LIST_DIR}/hgs-player.manifest.in ${HGS_CARD_MANIFEST_FILE} @ONLY)
set(HGS_CARD_RC_FILE ${CMAKE_BINARY_DIR}/resources/hgs-player.rc)
configure_file(${CMAKE_CURRENT_LIST_DIR}/hgs-player.rc.in ${HGS_CARD_RC_FILE} @ONLY)

# Adds the resources to the program TARGET: its icon, version information and manifest.
function(hgs_card_resources target)
    target_sources(${target} PRIVATE ${HGS_CARD_RC_FILE})
    target_include_directories(${target} PRIVATE ${HGS_CARD_RESOURCES_DIR})
    # windres does not know the dependencies of a resource script: name them.
    set_source_files_properties(${HGS_CARD_RC_FILE} PROPERTIES OBJECT_DEPENDS
        "${HGS_CARD_ICON_FILE};${HGS_CARD_MANIFEST_FILE};${HGS_CARD_RESOURCES_DIR}/resourceids.h")
endfunction()
