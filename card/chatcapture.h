#pragma once
// The chat capture: takes the chat text through the scratch file and finds its non-blank lines
// in what the file gives back.

#include "chatlines.h"
#include "chattext.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace hgs {

// The chat text's round trip through the scratch file: a marker write, a delete, the text, and
// the text read back.
class ScratchFile {
public:
    explicit ScratchFile(QString path) : m_path(std::move(path)) {}

    // Writes a marker, deletes the file and writes `text` and a CR LF to it anew, or gives false
    // with `failure` naming the file and the reason.
    bool write(QByteArrayView text, QString& failure);
    // Reads what the file holds into `into`, reusing its memory, or gives false with `failure`
    // naming the file and the reason; `into` then holds part of the file or nothing.
    bool readBack(QByteArray& into, QString& failure) const;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// Writes `text` to the scratch file and refills `lines` from what the file gives back. On
// failure gives the message for the player; a failure before the read leaves `lines` as they
// were, a failed read leaves none.
std::optional<QString> captureChat(ScratchFile& scratch, const ChatText& text, ChatLines& lines);

} // namespace hgs
