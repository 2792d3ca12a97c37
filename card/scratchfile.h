#pragma once
// The scratch file that the chat text makes its round trip through.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace hgs {

// The chat text's round trip through the scratch file: a marker write, a delete, the text, and
// the text read back. The file is always one the card has just created, readable and writable
// by the player alone: whatever else stands at its name (a link, a second link to a file, a
// pipe, a device) is removed first and never opened, and a folder there is refused.
class ScratchFile {
public:
    explicit ScratchFile(QString path) : m_path(std::move(path)) {}
    ~ScratchFile();
    Q_DISABLE_COPY_MOVE(ScratchFile)

    // Writes a marker, deletes the file and writes `text` and a CR LF to it anew, or gives false
    // with `failure` naming the file and the reason. A write that fails leaves no file behind.
    bool write(QByteArrayView text, QString& failure);
    // Reads what the last write() left in the file into `into`, reusing its memory, or gives
    // false with `failure` naming the file and the reason; `into` then holds part of the file or
    // nothing. It reads through the descriptor that wrote the file, so that it is the card's
    // own file that is read whatever has happened to the name meanwhile.
    bool readBack(QByteArray& into, QString& failure);
    const QString& path() const { return m_path; }

private:
    QString m_path;
    // The file that write() created, open until readBack() has read it; -1 otherwise.
    int m_written = -1;
};

} // namespace hgs
