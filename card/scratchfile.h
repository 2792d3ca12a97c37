#pragma once
// The scratch file that the chat text makes its round trip through.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace hgs {

// The chat text's round trip through the scratch file: a marker write, a delete, the text, and
// the text read back. The file is always one the card has just created: whatever else stands at
// its name (a link, a second link to a file, a pipe, a device) is removed first and never
// opened, and a folder there is refused.
class ScratchFile {
public:
    explicit ScratchFile(QString path) : m_path(std::move(path)) {}

    // Writes `text` and a CR LF to the file anew and gives back what the file then holds (valid
    // until the next round trip), or nothing with `failure` naming the file and the reason. A
    // write that fails leaves no file behind.
    std::optional<QByteArrayView> roundTrip(QByteArrayView text, QString& failure);
    const QString& path() const { return m_path; }

private:
    QString m_path;
    // Kept from one scan to the next, so that a long chat is read into memory already mapped.
    QByteArray m_readBack;
};

} // namespace hgs
