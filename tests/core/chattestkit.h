#pragma once
// Builders for the chat lines the host writes, and the chat's lines as the capture leaves them,
// for the core's tests. The chat texts are spelled out here on their own, so a wrong character in
// the card's texts shows.

#include "ansicodepage.h"
#include "chatlines.h"

#include <string>
#include <string_view>
#include <vector>

namespace hgs::testing {

// The code page of the chats here: the library's on a system without an ANSI code page.
inline const Windows1252 kCodePage;

inline const std::u16string kAnnouncement = u"Register now for \u00D7H\u00D6GSN\u00D6RT\u00D7";
inline const std::u16string kNameMarker = u"\u00DD\u00D4\u00D9\u00F7";
inline const std::u16string kConfirmation =
    u"^\u00BA\u00A4\u00BA^\u00A4^\u00A4\u00BA\u00A4\u00BA^ You're Registered. "
    u"^\u00BA\u00A4\u00BA^\u00A4^\u00A4\u00BA\u00A4\u00BA^ " +
    kNameMarker;
inline const std::u16string kRollMarker = u"h\u00F5g\u0161\u00F1\u00F5rt\u00F8PIG1\u00F8";

// "Hoggy: Register now for ... step up!"
inline std::u16string announcement(std::u16string_view speaker)
{
    return std::u16string(speaker) + u": " + kAnnouncement + u" step up!";
}

// "Hoggy: <confirmation> Bob"
inline std::u16string confirmation(std::u16string_view host, std::u16string_view name)
{
    return std::u16string(host) + u": " + kConfirmation + u" " + std::u16string(name);
}

// The marker, then the fields with five characters between them.
inline std::u16string rollFields(std::u16string_view pig1, std::u16string_view pig2,
                                 std::u16string_view code, std::u16string_view points)
{
    return kRollMarker + std::u16string(pig1) + u"-PIG2" + std::u16string(pig2) + u"-CODE" +
           std::u16string(code) + u"-PNTS" + std::u16string(points);
}

// "ESP from Hoggy: <marker>3-PIG25-CODE2-PNTS15"
inline std::u16string rollReport(std::u16string_view sender, std::u16string_view pig1,
                                 std::u16string_view pig2, std::u16string_view code,
                                 std::u16string_view points)
{
    return u"ESP from " + std::u16string(sender) + u": " + rollFields(pig1, pig2, code, points);
}

// The chat text as the library delivers it: lines ending in CR LF, in the code page.
inline std::string chatText(const std::vector<std::u16string>& lines)
{
    std::u16string text;
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += (i == 0 ? u"" : u"\r\n") + lines[i];
    return kCodePage.encode(text);
}

// The lines of a chat as the capture leaves them, for the passes.
inline ChatLines chatLines(const std::vector<std::u16string>& lines)
{
    ChatLines result;
    result.refill() = chatText(lines);
    result.findLines();
    return result;
}

inline std::vector<std::u16string> linesOf(const ChatLines& lines)
{
    std::vector<std::u16string> result;
    for (std::ptrdiff_t i = 0; i < lines.count(); ++i)
        result.push_back(kCodePage.decode(lines.bytesAt(i)));
    return result;
}

} // namespace hgs::testing
