// Arbitrary bytes as the chat text of a full scan, with a host and a player already known.

#include "card.h"
#include "fakechatbridge.h"

#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

class RecordingScreen final : public hgs::CardScreen {
public:
    void showState(const hgs::CardState&) override {}
    void showMessage(const QString& text) override { last = text; }
    QString last;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The scratch file goes into a folder of its own; the fuzzer's corpus paths stay relative
    // to the current folder.
    static QTemporaryDir folder;
    static const QString scratchPath = folder.filePath(QStringLiteral("temp.tmp"));

    hgs::testing::FakeChatBridge bridge;
    bridge.chatText = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    // A busy answer is not waited out: the fuzzer runs many scans a second.
    hgs::ChatLink link(bridge, [](std::chrono::milliseconds) {});
    RecordingScreen screen;
    hgs::Card card(link, screen, scratchPath);
    card.state().hostname = QStringLiteral("Hoggy");
    card.state().playername = QStringLiteral("Pat");
    link.openChatLink();
    card.scanChat();
    card.update();
    card.roll();
    card.registerPlayer();
    link.closeChatLink();
    return 0;
}
