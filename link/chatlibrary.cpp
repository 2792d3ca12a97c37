#include "chatlibrary.h"

namespace hgs {

std::u16string commandBlock(std::initializer_list<std::u16string_view> commands)
{
    std::u16string block;
    for (const std::u16string_view command : commands) {
        if (!block.empty())
            block += u'\n';
        block += texts::kCommandIndent;
        block += command;
    }
    return block;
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
