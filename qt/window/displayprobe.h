#pragma once
// Whether the X display that the card's window would open on can be reached. Qt aborts the
// program when it cannot connect, with a message that points at a broken installation; the
// card says which display it could not open instead.

#include <optional>
#include <string>

namespace hgs {

// The name of the X display from DISPLAY when Qt would connect to it and it cannot be opened;
// nothing when it can, or when Qt would not use X at all (another platform chosen by
// QT_QPA_PLATFORM or by the command line, or a Wayland session).
std::optional<std::string> unreachableDisplay(int argc, char* argv[]);

} // namespace hgs
