#pragma once
// The bridge's side of the shared text area (wireformat.h): a file that the card made and maps,
// into which long chat texts are copied instead of being written through the pipe.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <windows.h>

namespace hgs::bridge {

class TextArea {
public:
    // Maps the file at `path`, at most wire::kAreaBytes of it; size() is 0 when it cannot.
    explicit TextArea(const std::wstring& path);
    ~TextArea();
    TextArea(const TextArea&) = delete;
    TextArea& operator=(const TextArea&) = delete;

    std::uint32_t size() const { return m_size; }
    // A request starts: the card has read every text of the one before.
    void beginRequest() { m_used = 0; }
    // Copies `text` behind the texts of this request and gives its offset; nothing when it
    // does not fit.
    std::optional<std::uint32_t> place(std::string_view text);

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    HANDLE m_mapping = nullptr;
    char* m_view = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_used = 0;
};

} // namespace hgs::bridge
