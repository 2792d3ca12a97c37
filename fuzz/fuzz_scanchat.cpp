// Arbitrary bytes as the chat text of a full scan, with a host and a player already known.

#include "card.h"
#include "codepage.h"
#include "fakechatlibrary.h"
#include "fakeeventloop.h"
#include "scratchfile.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

// Each message closed at once, as a player who closes every box would.
class ClosingPlayer final : public hgs::CardObserver {
public:
    hgs::Card* card = nullptr;
    void stateChanged() override {}
    void messageForPlayer(std::u16string_view) override { card->messageClosed(); }
    void messageWithdrawn() override {}
    void idle() override {}
    void linkOpened() override {}
    void ended() override {}
};

} // namespace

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
    start.host = u"Hoggy";
    start.playerName = u"Pat";
    hgs::PosixScratchFile scratch(scratchPath);
    ClosingPlayer player;
    hgs::Card card(link, loop, scratch, player, start);
    player.card = &card;
    card.open();
    card.update();
    card.update();
    card.roll();
    card.registerPlayer();
    card.end();
    return 0;
}
