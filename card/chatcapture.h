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

    // Writes `text` and a CR LF to the file anew and gives back what the file then holds (valid
    // until the next round trip), or nothing with `failure` naming the file and the reason.
    std::optional<QByteArrayView> roundTrip(QByteArrayView text, QString& failure);
    const QString& path() const { return m_path; }

private:
    QString m_path;
    // Kept from one scan to the next, so that a long chat is read into memory already mapped.
    QByteArray m_readBack;
};

// Refills `lines` with the non-blank lines of `text`, untrimmed: a line ends at CR, and a LF
// right behind that CR belongs to the line end; any other LF is part of the line. A line of
// spaces alone is dropped. `sameBytes`, when given, holds the text one byte a character: the
// line ends are then looked for in it, which is half the memory to read.
void splitChatLines(QString text, ChatLines& lines, std::optional<QByteArrayView> sameBytes = {});

class ChatCapture {
public:
    ChatCapture(ChatLink& link, CardState& state, QString scratchPath);

    // Fetches the chat text into state.worldsawaytext and refills state.walist from the scratch
    // file. On failure gives the message for the player and leaves walist as it was.
    std::optional<QString> run();

    // The text last delivered into worldsawaytext, with the bytes it came as.
    void remember(const DeliveredText& delivered);

private:
    ChatLink& m_link;
    CardState& m_state;
    ScratchFile m_scratch;
    QString m_deliveredText;
    QByteArray m_deliveredBytes;
};

} // namespace hgs
