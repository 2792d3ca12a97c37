#pragma once
// What the player sets once and the card keeps between runs, the same on every system: how to
// reach the chat library, and whether the card has told the player that it plays in its built-in
// room. One plain file that a player can read and edit (its syntax: settingsfile.h); the system
// says only where it lies.

#include "settingsfile.h"

#include <optional>
#include <string>
#include <variant>

namespace hgs {

// The paths that steer the chat link, each empty where nothing names it. Only a system that
// reaches the library through a bridge under Wine uses the last two.
struct LinkSettings {
    // The library file to load instead of searching for "wadapi".
    std::u16string library;
    // The program that runs the bridge.
    std::u16string wineProgram;
    // The Wine prefix that the bridge runs in.
    std::u16string winePrefix;

    bool operator==(const LinkSettings&) const = default;
};

class CardSettings {
public:
    // The settings in the file `fileName`.
    explicit CardSettings(std::u16string fileName);

    const std::u16string& fileName() const { return m_fileName; }
    // Why the file cannot be used, in one line: it cannot be read, it is no settings file, or a
    // path in it is no text. The card then runs without a chat link and never writes the file.
    std::optional<std::u16string> fault() const;

    // `given` over what the file holds: an option given wins.
    LinkSettings linkSettings(const LinkSettings& given) const;
    // Keeps the paths that `given` names, each as an absolute path where it names a file or a
    // folder here, else as given; or why it could not.
    std::optional<std::u16string> remember(const LinkSettings& given);

    // Whether the file says so; a value that is neither true nor false says not.
    bool builtInRoomTold() const;
    // Keeps that the player has been told; or why it could not be written. Nothing is kept where
    // the file cannot be used.
    std::optional<std::u16string> setBuiltInRoomTold();

private:
    // Writes the file anew; or why it could not.
    std::optional<std::u16string> write();

    std::u16string m_fileName;
    // The file as read, or why it cannot be used.
    std::variant<SettingsFile, std::u16string> m_file;
};

} // namespace hgs
