/*
 * Opens an existing file, maps it for writing and hands out space in it from front to back, one
 * text after another, until the next request starts over.
 */
#include "textarea.h"

#include "wireformat.h"

#include <algorithm>
#include <cstring>

namespace hgs::bridge {

TextArea::TextArea(const std::wstring& path)
{
    // The card removes the file's name once the bridge has it open.
    m_file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    LARGE_INTEGER fileSize{};
    if (m_file == INVALID_HANDLE_VALUE || !GetFileSizeEx(m_file, &fileSize) ||
        fileSize.QuadPart <= 0)
        return;
    // Never larger than the file, so creating the mapping does not make the file grow.
    const auto size = std::uint32_t(std::min<LONGLONG>(fileSize.QuadPart, wire::kAreaBytes));
    m_mapping = CreateFileMappingW(m_file, nullptr, PAGE_READWRITE, 0, size, nullptr);
    if (m_mapping)
        m_view = static_cast<char*>(MapViewOfFile(m_mapping, FILE_MAP_WRITE, 0, 0, size));
    // Set last, so any failed step above leaves 0.
    if (m_view)
        m_size = size;
}

TextArea::~TextArea()
{
    if (m_view)
        UnmapViewOfFile(m_view);
    if (m_mapping)
        CloseHandle(m_mapping);
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
}

std::optional<std::uint32_t> TextArea::place(std::string_view text)
{
    // m_used never passes m_size, so the subtraction cannot wrap: with 90 of 100 bytes used, 10
    // fit and 11 do not.
    if (text.size() > m_size - m_used)
        return std::nullopt;
    const std::uint32_t offset = m_used;
    std::memcpy(m_view + offset, text.data(), text.size());
    m_used += std::uint32_t(text.size());
    return offset;
}

} // namespace hgs::bridge
