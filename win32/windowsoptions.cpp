/*
 * Composes the card's Windows wording from fixed text and what the caller passes in; nothing here
 * reads a setting or shows a box. linkAdvice and builtInRoomNotice differ in their opening and
 * share setUp, which puts the program's path and the settings file's into blocks of their own.
 * cardOptions stands apart and supplies the version, description and option texts.
 */
#include "windowsoptions.h"

#include "chatlibrary.h"

namespace hgs::win32 {

namespace {

// A program's path as a command prompt takes it.
std::u16string quoted(std::u16string_view program)
{
    // The quotes keep a path with spaces, as under C:\Program Files, one word at the prompt. A
    // Windows file name cannot hold a quote itself, so none needs escaping.
    return u"\"" + std::u16string(program) + u"\"";
}

// How to set up the library, in a command prompt or in the settings file, and where to read on.
std::u16string setUp(std::u16string_view program, std::u16string_view settingsFile)
{
    const std::u16string card = quoted(program);
    // The text starts in lower case because both callers put it after their own half sentence.
    // PATH stays as written in the command, for the player to replace.
    return u"set it up once, with the path of its wadapi.dll for PATH, in a command prompt:\n"
           u"\n" +
           commandBlock({card + u" --library PATH --remember"}) +
           u"\n"
           u"\n"
           u"This keeps the path in the card's settings file:\n"
           u"\n" +
           commandBlock({settingsFile}) +
           u"\n"
           u"\n"
           u"Or put the card's program beside the chat client's wadapi.dll: the card looks for "
           u"the library in its own folder first. The card's help tells more:\n"
           u"\n" +
           commandBlock({card + u" --help"});
}

} // namespace

CommandLineSystem cardOptions(std::u16string_view version)
{
    // The description states the search order to the player, so it has to change along with the
    // order in which the library is looked for.
    return {
        u"hgs-player",
        std::u16string(version),
        u"The Hogsnort player card: shows your game beside the chat client and sends the host "
        u"your requests.\n\n"
        u"Without options the card loads the chat library named in its settings file "
        u"(%APPDATA%\\hgs-player\\hgs-player.ini), else wadapi.dll from its own folder or the "
        u"system's folder (never from the current folder or the PATH), else its built-in chat "
        u"room. Options override the settings file; --remember writes them into it, e.g.\n"
        u"  hgs-player --library \"C:\\Program Files\\Chat\\wadapi.dll\" --remember\n"
        u"The card keeps its copy of the chat, temp.tmp, in the current folder.",
        {
            {CardOption::Help, u"Displays help on commandline options."},
            {CardOption::Version, u"Displays version information."},
            {CardOption::Library, u"Load this chat library instead of searching for wadapi.dll."},
            {CardOption::Remember,
             u"Write --library, as given, into the settings file for the next starts, then "
             u"start the card."},
        },
    };
}

std::u16string linkAdvice(std::u16string_view program, std::u16string_view settingsFile)
{
    return u"The card works without the chat client until it is started again. If the chat "
           u"client's library is not set up yet, or a wrong one is, " +
           setUp(program, settingsFile);
}

std::u16string builtInRoomNotice(std::u16string_view program, std::u16string_view settingsFile)
{
    // Nothing here remembers that the notice was shown: its last sentence holds only if the caller
    // sees to it.
    return u"No chat library is set up, so the card plays in its built-in chat room, against a "
           u"host of its own, not in the real chat. To play in the real chat, set up the chat "
           u"client's library: " +
           setUp(program, settingsFile) +
           u"\n"
           u"\n"
           u"This notice is shown only once.";
}

} // namespace hgs::win32
