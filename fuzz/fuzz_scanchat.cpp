// Arbitrary bytes as the chat text of a full scan, with a host and a player already known.

#include "card.h"
#include "fakechatbridge.h"

#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace {

class RecordingScreen final : public hgs::CardScreen {
public:
    void showMessage(const QString& text) override { last = text; }
    QString last;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The scan writes its scratch file into the current folder: keep it out of the way.
    static QTemporaryDir folder;
    static const bool inFolder = QDir::setCurrent(folder.path());
    (void)inFolder;

    hgs::testing::FakeChatBridge bridge;
    bridge.chatText = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
    hgs::ChatLink link(bridge);
    RecordingScreen screen;
    hgs::Card card(link, screen);
    card.state().hostname = QStringLiteral("Hoggy");
    card.state().playername = QStringLiteral("Pat");
    card.load();
    card.scanChat();
    card.update();
    card.roll();
    card.registerPlayer();
    card.unload();
    return 0;
}
