#pragma once
// The chat capture: fetches the chat client's whole text and turns it into its non-blank lines
// by way of the scratch file.

#include "chatlines.h"
#include "chatlink.h"
#include "scratchfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace hgs {

struct CardState;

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
