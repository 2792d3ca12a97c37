/*
 * Builds the wide texts that tell the player of a library fault, and finds the command lines in a
 * text again by the indent that commandBlock puts before each.
 */
#include "chatlibrary.h"

namespace hgs {

std::u16string commandBlock(std::initializer_list<std::u16string_view> commands)
{
    std::u16string block;
    for (const std::u16string_view command : commands) {
        // Empty only before the first command, since the indent goes in even for an empty one.
        if (!block.empty())
            block += u'\n';
        block += texts::kCommandIndent;
        block += command;
    }
    return block;
}

// The views point into the caller's buffer, so they last only as long as it does; each keeps its
// indent.
std::vector<std::u16string_view> commandLines(std::u16string_view text)
{
    std::vector<std::u16string_view> commands;
    while (!text.empty()) {
        const std::size_t end = text.find(u'\n');
        const std::u16string_view line = text.substr(0, end);
        if (line.starts_with(texts::kCommandIndent) &&
            line.find_first_not_of(u" \t") != std::u16string_view::npos)
            commands.push_back(line);
        // npos + 1 wraps to 0, so going on would remove nothing and read the last line forever.
        if (end == std::u16string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return commands;
}

std::u16string LinkFault::text() const
{
    return advice.empty() ? why : why + u"\n\n" + advice;
}

std::u16string withoutLinkLine(std::u16string_view why)
{
    return std::u16string(why) + u"; the card runs without a chat link";
}

std::u16string lacksFunctionsLine(std::u16string_view library,
                                  const std::vector<std::u16string>& missing)
{
    std::u16string line = u"chat library ";
    line += library;
    line += u" lacks ";
    for (std::size_t i = 0; i < missing.size(); ++i) {
        if (i > 0)
            line += u", ";
        line += missing[i];
    }
    line += u"; those calls do nothing";
    return line;
}

} // namespace hgs
