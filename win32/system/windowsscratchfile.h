#pragma once
// The scratch file on Windows.

#include "chatcapture.h"

#include <string>
#include <string_view>

namespace hgs {

// The chat text's round trip through the scratch file: a marker write, a delete, the text, and
// the text read back. The file is always one the card has just created, readable and writable
// by the player alone, and a file on a disk: whatever else stands at its name (a link or a
// junction, to a file or a folder, another file) is removed first and never followed, a folder
// there is refused, and a name that is a device is not written.
class WindowsScratchFile final : public ScratchFile {
public:
    explicit WindowsScratchFile(std::wstring path) : m_path(std::move(path)) {}
    ~WindowsScratchFile() override;
    WindowsScratchFile(const WindowsScratchFile&) = delete;
    WindowsScratchFile& operator=(const WindowsScratchFile&) = delete;

    bool write(std::string_view text, std::u16string& failure) override;
    // It reads through the handle that wrote the file, so that it is the card's own file that
    // is read whatever has happened to the name meanwhile.
    bool readBack(std::string& into, std::u16string& failure) override;

private:
    std::wstring m_path;
    // The file that write() created (a HANDLE), open until readBack() has read it.
    void* m_written = nullptr;
};

} // namespace hgs
