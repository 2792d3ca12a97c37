/*
 * Builds the description of the command line that main.cpp hands to the parser together with the
 * arguments: the program's name and version, the introduction of the help, and one text for each
 * option. Each call returns a new value. The texts are UTF-16, so the program's narrow constants
 * are widened before they join them.
 */
#include "cardoptions.h"

#include "librarychoice.h"
#include "programinfo.h"

namespace hgs {

namespace {

// Turns each char into one UTF-16 unit without decoding. That holds for ASCII, where both have the
// same number ('h' is 0x68 in each); a letter of two UTF-8 bytes would become two wrong
// characters.
std::u16string ascii(std::string_view text)
{
    return {text.begin(), text.end()};
}

} // namespace

CommandLineSystem cardOptions()
{
    // The members are filled by position, so their order here has to follow CommandLineSystem.
    // Variables such as $HGS_WINE are plain text and are not expanded. The text for StateFolder
    // describes workInStateFolder in main.cpp, so the two change together.
    return {
        ascii(kProgramName),
        ascii(kProgramVersion),
        u"The Hogsnort player card: shows your game beside the chat client and sends the host "
        u"your requests.\n\n"
        u"Without options the card loads the chat library named in its settings file "
        u"($XDG_CONFIG_HOME/hgs-player/hgs-player.conf, else "
        u"~/.config/hgs-player/hgs-player.conf), else wadapi from the system's library path, else "
        u"its built-in chat room. Options override the settings file; --remember writes them "
        u"into it, e.g.\n"
        u"  hgs-player --bridge --library ~/.wine/drive_c/Chat/wadapi.dll --remember\n"
        u"The card keeps its copy of the chat, temp.tmp, in the current folder, or with "
        u"--state-folder in $XDG_STATE_HOME/hgs-player (else ~/.local/state/hgs-player).",
        {
            {CardOption::Help, u"Displays help on commandline options."},
            {CardOption::HelpAll, u"Displays help including Qt specific options."},
            {CardOption::Version, u"Displays version information."},
            {CardOption::Bridge,
             u"Reach the chat library through the bridge program " + ascii(kBridgeProgramName) +
                 u" (under Wine where this is no Windows system), which looks for wadapi.dll "
                 u"beside itself."},
            {CardOption::Library,
             u"Load this chat library instead of searching for wadapi. A .dll (a Windows or a "
             u"Unix path) is loaded through the bridge program."},
            {CardOption::Wine,
             u"The program that runs the bridge (default: $HGS_WINE, else wine)."},
            {CardOption::WinePrefix,
             u"The Wine prefix of the chat client (default: $WINEPREFIX, else Wine's own, "
             u"~/.wine)."},
            {CardOption::Remember,
             u"Write --library, --wine and --wine-prefix, as given, into the settings file for "
             u"the next starts, then start the card."},
            {CardOption::StateFolder,
             u"Keep temp.tmp in the card's own folder $XDG_STATE_HOME/hgs-player (else "
             u"~/.local/state/hgs-player), as the desktop menu starts the card, not in the "
             u"current folder."},
        },
    };
}

} // namespace hgs
