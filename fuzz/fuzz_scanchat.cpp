// Arbitrary bytes as the chat text of a full scan, with a host and a player already known.

#include "card.h"
#include "codepage.h"
#include "fakechatlibrary.h"
#include "fakeeventloop.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The scratch file goes into a folder of its own; the fuzzer's corpus paths stay relative
    // to the current folder.
    static QTemporaryDir folder;
    static const QString scratchPath = folder.filePath(QStringLiteral("temp.tmp"));

    hgs::testing::FakeChatLibrary bridge;
    bridge.chatText = std::string(reinterpret_cast<const char*>(data), size);
    // A busy answer is not waited out: the fuzzer runs many scans a second.
    hgs::testing::FakeEventLoop loop;
    hgs::ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
    hgs::CardState start;
    start.host = QStringLiteral("Hoggy");
    start.playerName = QStringLiteral("Pat");
    hgs::Card card(link, start, scratchPath);
    // Each message closed at once, as a player who closes every box would.
    QObject::connect(&card, &hgs::Card::messageForPlayer, &card, [&] { card.messageClosed(); });
    card.open();
    card.update();
    card.update();
    card.roll();
    card.registerPlayer();
    card.end();
    return 0;
}
