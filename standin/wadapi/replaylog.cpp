#include "replaylog.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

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

bool ReplayLog::appendWholeText(std::string& text)
{
    // In one read of the whole file: a chat of a million lines is read in milliseconds, not a
    // character at a time. Only a plain file has a size to read; a folder's size is no text's.
    std::error_code error;
    const bool plainFile = std::filesystem::is_regular_file(m_chatPath, error);
    const std::uintmax_t size = plainFile ? std::filesystem::file_size(m_chatPath, error) : 0;
    std::ifstream file;
    const std::size_t offset = text.size();
    if (plainFile && !error) {
        file.open(m_chatPath, std::ios::binary);
        text.resize(offset + std::size_t(size));
        file.read(text.data() + offset, std::streamsize(size));
    }
    if (!plainFile || error || !file) {
        text.resize(offset);
        m_warnings << "wadapi: cannot read the chat log \"" << m_chatPath << "\"\n";
        return false;
    }
    return true;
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
