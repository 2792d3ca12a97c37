#include "replaylog.h"

#include <fstream>
#include <iterator>

namespace wadapi {
namespace {

std::string escaped(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

ReplayLog::ReplayLog(std::string chatPath, std::string sendsPath, std::ostream& warnings)
    : m_chatPath(std::move(chatPath)), m_sendsPath(std::move(sendsPath)), m_warnings(warnings)
{}

std::optional<std::string> ReplayLog::wholeText()
{
    std::ifstream file(m_chatPath, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (!file.is_open() || file.bad()) {
        m_warnings << "wadapi: cannot read the chat log \"" << m_chatPath << "\"\n";
        return std::nullopt;
    }
    return text;
}

Delivery ReplayLog::deliver(std::string_view target, std::string_view text)
{
    std::ofstream file(m_sendsPath, std::ios::binary | std::ios::app);
    file << escaped(target) << '\t' << escaped(text) << '\n';
    file.close();
    if (!file) {
        m_warnings << "wadapi: cannot append to the sends file \"" << m_sendsPath << "\"\n";
        return Delivery::NotRecorded;
    }
    return Delivery::Conveyed;
}

} // namespace wadapi
