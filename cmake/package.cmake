# The Debian package hgs-player_<version>_<arch>.deb, made by CPack from the install rules: the
# card, the built-in chat room and, when cross-built, the bridge with the room as a Windows library.
# Configured with the prefix /usr (scripts/package.sh): the room's private folder is then the
# multiarch one, which CPack does not take for a public library folder that needs ldconfig.

# The package's documents: its machine-readable copyright and its changelog, compressed as
# Debian's tools compress them (no name or time stamp in the gzip header, so builds match).
set(HGS_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/hgs-player)
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog hgs_changelog_head LIMIT_COUNT 1)
if(NOT hgs_changelog_head MATCHES "^hgs-player \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog does not begin with an entry for version "
                        "${PROJECT_VERSION}: ${hgs_changelog_head}")
endif()
find_program(HGS_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND ${HGS_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog
        > ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(hgs_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    DESTINATION ${HGS_DOCDIR} COMPONENT card)

set(CPACK_PACKAGE_NAME hgs-player)
set(CPACK_PACKAGE_VENDOR "The HGS_Player team")
set(CPACK_PACKAGE_CONTACT "The HGS_Player team <team@hgsplayer.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${HGS_SUMMARY})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY hgs-player)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)
# One package with every part; the directories as Debian has them, whatever the umask.
set(CPACK_DEB_COMPONENT_INSTALL OFF)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Not games: a game's program lives in /usr/games, and the card is a helper beside the chat.
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${HGS_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "\
A small window that a player keeps open beside the chat client while a host
avatar runs the pig dice game Hogsnort in the chat. The card reads the chat,
finds the host, the player's registered name and the host's latest report of
the player's roll, and shows the total points, the points of the current roll
and how the two pigs landed. Its buttons send the host the player's requests:
register, roll the pigs, or pass and bank the turn's points.
.
The chat client's library is a 32-bit Windows library: the card reaches
it through a small bridge program under Wine. Without the chat client the card
plays against a built-in chat room with a host of its own.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt finds its platform plugins at run time, so no library dependency names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Only the bridge to a Windows chat library needs Wine; the card plays without it. The bridge is
# a 32-bit program: wine32 (Multi-Arch: foreign) is taken as wine32:i386 where i386 is enabled,
# and its own Recommends brings wine; where it is not, apt finds no wine32 and installs no Wine at
# all, rather than the 64-bit Wine that "wine" would pull, which cannot run the bridge. wine64
# beside wine32 runs the bridge in a 64-bit prefix too.
if(HGS_BRIDGE_BUILT)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine32")
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine64")
endif()
include(CPack)
