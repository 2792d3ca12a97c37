#pragma once
// The chat texts the card recognises, the texts it sends and the texts it shows. They are written
// with escapes so that the source file's encoding can't change a single character.

#include <string_view>

namespace hgs {

// "_" as the host or the player's name: nothing learned yet.
inline constexpr char16_t kUnsetMarker[] = u"_";

} // namespace hgs

namespace hgs::texts {

// The host's registration announcement; its speaker is the host.
inline constexpr std::u16string_view kAnnouncement =
    u"Register now for \u00D7H\u00D6GSN\u00D6RT\u00D7";
// The player's name follows kNameMarker, the last part of the confirmation.
inline constexpr std::u16string_view kNameMarker = u"\u00DD\u00D4\u00D9\u00F7";
inline constexpr std::u16string_view kConfirmation =
    u"^\u00BA\u00A4\u00BA^\u00A4^\u00A4\u00BA\u00A4\u00BA^ You're Registered. "
    u"^\u00BA\u00A4\u00BA^\u00A4^\u00A4\u00BA\u00A4\u00BA^ \u00DD\u00D4\u00D9\u00F7";
// A private message as the chat client writes it: prefix, sender, ":", message.
inline constexpr std::u16string_view kEspPrefix = u"ESP from ";
inline constexpr std::u16string_view kRollMarker = u"h\u00F5g\u0161\u00F1\u00F5rt\u00F8PIG1\u00F8";

// What the player's buttons send to the host.
inline constexpr std::u16string_view kRollCommand = u"\u0152ROLLthepigs\u0153";
inline constexpr std::u16string_view kPassCommand = u"\u0152HOGsnort\u0153";
inline constexpr std::u16string_view kRegisterCommand = u"\u00AEegister\u00B5 plz\u00AF";

inline constexpr std::u16string_view kRegisteredMessage = u"registered";
inline constexpr std::u16string_view kNoHostMessage = u"No Host Detected!";
// A request that the chat client was still too busy to take when the card stopped trying.
inline constexpr std::u16string_view kRegistrationNotSent =
    u"The chat client stayed busy: your registration was not sent to the host.";
inline constexpr std::u16string_view kRollNotSent =
    u"The chat client stayed busy: your roll was not sent to the host.";
inline constexpr std::u16string_view kPassNotSent =
    u"The chat client stayed busy: your pass was not sent to the host.";

// Follows the reason in the box that tells the player the chat link is down, when the fault has
// no advice of its own. Its commands start with kCommandIndent (chatlibrary.h).
inline constexpr std::u16string_view kLinkAdvice =
    u"The card works without the chat client until it is started again. If the chat client's "
    u"library is not set up yet, or a wrong one is, set it up once, with the path of its "
    u"wadapi.dll for PATH:\n"
    u"\n"
    u"  hgs-player --bridge --library PATH --remember\n"
    u"\n"
    u"The card's help tells more:\n"
    u"\n"
    u"  hgs-player --help";

// Told once to each player whom the card finds with no chat library set up. Its commands start
// with kCommandIndent (chatlibrary.h).
inline constexpr std::u16string_view kBuiltInRoomNotice =
    u"No chat library is set up, so the card plays in its built-in chat room, against a host of "
    u"its own, not in the real chat. To play in the real chat, set up the chat client's library "
    u"once, with the path of its wadapi.dll for PATH:\n"
    u"\n"
    u"  hgs-player --bridge --library PATH --remember\n"
    u"\n"
    u"The card's help tells more:\n"
    u"\n"
    u"  hgs-player --help\n"
    u"\n"
    u"This notice is shown only once.";

} // namespace hgs::texts
