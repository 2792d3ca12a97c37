#pragma once
// A card over a scripted chat link, and builders for the chat lines the host writes. The chat
// texts are spelled out here on their own, so a wrong character in the card's texts shows. The
// core's tests have their own (tests/core/chattestkit.h) in the core's types.

#include "card.h"
#include "cardsignals.h"
#include "chatlines.h"
#include "chatlink.h"
#include "codepage.h"
#include "fakechatlibrary.h"
#include "fakeeventloop.h"
#include "qteventloop.h"
#include "qtstrings.h"
#include "scratchfile.h"

#include <QFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace hgs::testing {

// What the file at `path` holds, or "<missing>".
inline QByteArray fileContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
}

inline const QString kAnnouncement =
    QString::fromUtf16(u"Register now for \u00D7H\u00D6GSN\u00D6RT\u00D7");
inline const QString kNameMarker = QString::fromUtf16(u"\u00DD\u00D4\u00D9\u00F7");
inline const QString kConfirmation =
    QString::fromUtf16(u"^\u00BA\u00A4\u00BA^\u00A4^\u00A4\u00BA\u00A4\u00BA^ You're Registered. "
                       u"^\u00BA\u00A4\u00BA^\u00A4^\u00A4\u00BA\u00A4\u00BA^ ") +
    kNameMarker;
inline const QString kRollMarker =
    QString::fromUtf16(u"h\u00F5g\u0161\u00F1\u00F5rt\u00F8PIG1\u00F8");

// "Hoggy: Register now for ... step up!"
inline QString announcement(const QString& speaker)
{
    return speaker + QStringLiteral(": ") + kAnnouncement + QStringLiteral(" step up!");
}

// "Hoggy: <confirmation> Bob"
inline QString confirmation(const QString& host, const QString& name)
{
    return host + QStringLiteral(": ") + kConfirmation + QStringLiteral(" ") + name;
}

// The marker, then the fields with five characters between them.
inline QString rollFields(const QString& pig1, const QString& pig2, const QString& code,
                          const QString& points)
{
    return kRollMarker + pig1 + QStringLiteral("-PIG2") + pig2 + QStringLiteral("-CODE") + code +
           QStringLiteral("-PNTS") + points;
}

// "ESP from Hoggy: <marker>3-PIG25-CODE2-PNTS15"
inline QString rollReport(const QString& sender, const QString& pig1, const QString& pig2,
                          const QString& code, const QString& points)
{
    return QStringLiteral("ESP from ") + sender + QStringLiteral(": ") +
           rollFields(pig1, pig2, code, points);
}

// The chat text as the library delivers it: lines ending in CR LF, in the code page.
inline std::string chatText(const QStringList& lines)
{
    return codepage::encode(lines.join(QStringLiteral("\r\n"))).toStdString();
}

// What the card told its window: the states it showed and the messages, each answered at once
// as a player who closes every box would.
class RecordingScreen {
public:
    RecordingScreen(CardSignals& news, Card& card)
    {
        QObject::connect(&news, &CardSignals::stateChanged, &news, [this, &card] {
            ++statesShown;
            if (onState)
                onState(card.state());
        });
        QObject::connect(&news, &CardSignals::messageForPlayer, &news,
                         [this, &card](const QString& text) {
                             messages.append(text);
                             if (onMessage)
                                 onMessage(text);
                             card.messageClosed();
                         });
    }

    QStringList messages;
    // How many times the card showed its state.
    int statesShown = 0;
    // Called with each state as it is shown.
    std::function<void(const CardState&)> onState;
    // Called with each message as it is shown, e.g. to log it among other events.
    std::function<void(const QString&)> onMessage;
};

// A card that starts with `host` as its host.
inline CardState withHost(const QString& host)
{
    CardState start;
    start.host = toU16String(host);
    return start;
}

// What a card needs beside its link, as the Qt front end gives it: its work later from Qt's
// event loop, the scratch file, and its news as signals.
struct CardSurroundings {
    explicit CardSurroundings(const QString& scratchPath = QStringLiteral("temp.tmp"))
        : scratch(scratchPath)
    {}

    QtEventLoop cardLoop;
    PosixScratchFile scratch;
    CardSignals news;
};

// A loaded card over a fake chat library.
struct CardRig {
    explicit CardRig(CardState start = {}, const QString& scratchPath = QStringLiteral("temp.tmp"))
        : around(scratchPath),
          card(link, around.cardLoop, around.scratch, around.news.observer(), std::move(start))
    {
        card.open();
    }
    explicit CardRig(const QString& scratchPath) : CardRig(CardState{}, scratchPath) {}

    FakeChatLibrary bridge;
    // Busy answers are not waited out here.
    FakeEventLoop loop;
    ChatLink link{bridge, loop, codepage::ansiCodePage()};
    CardSurroundings around;
    CardSignals& news = around.news;
    Card card;
    RecordingScreen screen{news, card};
};

// The chat's lines as the card holds them, as texts.
inline QStringList linesOf(const ChatLines& lines)
{
    QStringList result;
    for (std::ptrdiff_t i = 0; i < lines.count(); ++i)
        result.append(codepage::decode(lines.bytesAt(i)));
    return result;
}

// The roll fields of the card's state, in the order pig, pig, result code, points.
inline QStringList fieldsOf(const CardState& state)
{
    return {QString::fromStdU16String(state.report.firstPig),
            QString::fromStdU16String(state.report.secondPig),
            QString::fromStdU16String(state.report.resultCode),
            QString::fromStdU16String(state.report.points)};
}

// The whole chat as the card last took it, as text.
inline QString chatTextOf(const CardState& state)
{
    return codepage::decode(state.chatText.bytes());
}

} // namespace hgs::testing
