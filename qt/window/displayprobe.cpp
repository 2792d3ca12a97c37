/*
 * Decides from the command line and the environment whether Qt would use X, and only then tries a
 * connection, which it closes again at once.
 */
#include "displayprobe.h"

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace hgs {

namespace {

bool choosesPlatform(int argc, char* argv[])
{
    for (int i = 1; i < argc; ++i) {
        // Qt takes its options with one dash or two.
        const char* option = argv[i][0] == '-' && argv[i][1] == '-' ? argv[i] + 1 : argv[i];
        if (std::strcmp(option, "-platform") == 0 || std::strcmp(option, "-display") == 0)
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> unreachableDisplay(int argc, char* argv[])
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || choosesPlatform(argc, argv))
        return std::nullopt;
    if (const char* platform = std::getenv("QT_QPA_PLATFORM")) {
        // Compares three characters, so "xcb;wayland" goes on to the probe and "wayland;xcb" does
        // not.
        if (std::strncmp(platform, "xcb", 3) != 0)
            return std::nullopt;
    } else if (const char* wayland = std::getenv("WAYLAND_DISPLAY"); wayland && *wayland) {
        return std::nullopt;
    }
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    // xcb_connect returns an object even when it fails, so the error is asked for, and the object
    // is released either way.
    const bool failed = xcb_connection_has_error(connection) != 0;
    xcb_disconnect(connection);
    if (failed)
        return std::string(display);
    return std::nullopt;
}

} // namespace hgs
