#pragma once
// The chat library that the Windows card loads into its own process: "wadapi" by that name from
// the program's folder, then the system's, and never from the current folder or PATH (a library
// planted there, in a download folder say, would run with the player's rights); only where that
// search finds none, the built-in room beside the program; or exactly the file the player named.

#include "chatlibrary.h"
#include "wadapiabi.h"

#include <memory>
#include <string>
#include <vector>

namespace hgs {

namespace bridge {
class WadapiModule;
}

class WindowsLibraryChoice {
public:
    // The library `library` names, or with an empty one "wadapi" searched for. A library that
    // does not exist or does not load, or one whose functions are all missing, leaves the card
    // without a chat link and says why.
    explicit WindowsLibraryChoice(std::u16string library);
    // No chat library, for a reason the card found before looking (the settings file's fault).
    struct NoLink {
        std::u16string why;
    };
    explicit WindowsLibraryChoice(const NoLink& noLink);
    ~WindowsLibraryChoice();
    WindowsLibraryChoice(const WindowsLibraryChoice&) = delete;
    WindowsLibraryChoice& operator=(const WindowsLibraryChoice&) = delete;

    ChatLibrary& library() { return *m_library; }
    // Whether the search found no "wadapi" and the built-in room was loaded instead.
    bool playsInBuiltInRoom() const { return m_builtInRoom; }
    // The file loaded, as the system names it; empty when none was.
    std::u16string fileName() const;
    // What the card says of the library as it starts, one line each and without the
    // application title, as the Linux card writes them on standard error: the built-in room
    // loaded, or what kept the card from a whole library. Those faults reach the card through
    // the library at initDde too; where the lines go is the window's to say.
    const std::vector<std::u16string>& lines() const { return m_lines; }

private:
    void searchWadapi();
    void loadNamed(const std::u16string& library);
    // Takes the functions of the module loaded, and says which it lacks; one with none of them
    // is no chat library.
    void take(std::unique_ptr<bridge::WadapiModule> module);
    void fault(std::u16string line);
    // No library, because of `why`.
    void noLink(std::u16string_view why);
    // The link over what was found.
    void makeLibrary();

    std::unique_ptr<bridge::WadapiModule> m_module;
    std::unique_ptr<ChatLibrary> m_library;
    wadapi::Functions m_functions;
    std::vector<LinkFault> m_faults;
    std::vector<std::u16string> m_lines;
    bool m_builtInRoom = false;
};

} // namespace hgs
