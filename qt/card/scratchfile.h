#pragma once
// The scratch file on a system with POSIX file calls.

#include "chatcapture.h"

#include <QByteArray>
#include <QString>
#include <string>
#include <string_view>

namespace hgs {

// The chat text's round trip through the scratch file: a marker write, a delete, the text, and
// the text read back. The file is always one the card has just created, readable and writable
// by the player alone: whatever else stands at its name (a link, a second link to a file, a
// pipe, a device) is removed first and never opened, and a folder there is refused.
class PosixScratchFile final : public ScratchFile {
public:
    explicit PosixScratchFile(QString path) : m_path(std::move(path)) {}
    ~PosixScratchFile() override;
    Q_DISABLE_COPY_MOVE(PosixScratchFile)

    bool write(std::string_view text, std::u16string& failure) override;
    // It reads through the descriptor that wrote the file, so that it is the card's own file
    // that is read whatever has happened to the name meanwhile.
    bool readBack(std::string& into, std::u16string& failure) override;

private:
    QString m_path;
    // The file that write() created, open until readBack() has read it; -1 otherwise.
    int m_written = -1;
};

} // namespace hgs
