#pragma once
// The card's link to the chat client: opening and closing it, fetching the whole chat text and
// sending a text to the host, with the status that the library last reported.

#include "chatbridge.h"

#include <QString>
#include <functional>

namespace hgs {

inline constexpr char16_t kApplicationTitle[] = u"HGS_Player";

// Writes a status the way the card compares it: the leading number in general form, so that
// every writing of six becomes "6".
QString normalisedStatus(QStringView status);

class ChatLink final : private BridgeEvents {
public:
    // A send stops repeating after this many attempts even while the library still answers "6"
    // (busy): a busy spell of the chat client clears within a few attempts, and a library that
    // never stops answering "6" must not hang the card.
    static constexpr int kMaxSendAttempts = 20;

    explicit ChatLink(ChatBridge& bridge);

    void openChatLink();
    void closeChatLink();
    // Asks the library for the whole chat text; it arrives at the chat text receiver before
    // this returns.
    void fetchChatText();
    void sendToHost(const QString& target, const QString& text);

    // Where DapiTextCallback puts each delivered text (the card's worldsawaytext): the bytes as
    // the library delivered them, in the code page. They lie in the library's memory and are
    // there only while the receiver runs, so the receiver copies what it keeps, into a buffer of
    // its own that it can reuse for the next text.
    void setChatTextReceiver(std::function<void(QByteArrayView text)> receiver);
    const QString& dapiStatus() const { return m_dapiStatus; }

private:
    void statusReported(QByteArrayView status) override;
    void ignoredReported(QByteArrayView text, std::int32_t number, QByteArrayView other) override;
    void textDelivered(QByteArrayView text) override;

    ChatBridge& m_bridge;
    QByteArray m_title;
    QString m_dapiStatus;
    std::function<void(QByteArrayView text)> m_chatTextReceiver;
};

} // namespace hgs
