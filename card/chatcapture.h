#pragma once
// The chat capture: fetches the chat client's whole text and turns it into its non-blank lines
// by way of the scratch file.

#include "chatlines.h"
#include "chatlink.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace hgs {

struct CardState;

// The chat text's round trip through the scratch file: a marker write, a delete, the text, and
// the text read back.
class ScratchFile {
public:
    explicit ScratchFile(QString path) : m_path(std::move(path)) {}

    // Writes `text` and a CR LF to the file anew and gives back what the file then holds, or
    // nothing with `failure` naming the file and the reason.
    std::optional<QByteArray> roundTrip(QByteArrayView text, QString& failure) const;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// The non-blank lines of `text`, untrimmed: a line ends at CR, and a LF right behind that CR
// belongs to the line end; any other LF is part of the line. A line of spaces alone is dropped.
ChatLines splitChatLines(QString text);

class ChatCapture {
public:
    ChatCapture(ChatLink& link, CardState& state, QString scratchPath);

    // Fetches the chat text into state.worldsawaytext and refills state.walist from the scratch
    // file. On failure gives the message for the player and leaves walist as it was.
    std::optional<QString> run();

    // The text last delivered into worldsawaytext, with the bytes it came as.
    void remember(const DeliveredText& delivered) { m_delivered = delivered; }

private:
    ChatLink& m_link;
    CardState& m_state;
    ScratchFile m_scratch;
    DeliveredText m_delivered;
};

} // namespace hgs
