#pragma once
// One way of reaching the chat client's bridge library. The link speaks to the library only
// through this interface, so a library loaded into the process and one reached through a helper
// program can stand side by side. Texts are 8-bit, already in the code page.

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace hgs {

// What the library reports back; it calls these only nested inside a ChatBridge call.
class BridgeEvents {
public:
    virtual void statusReported(QByteArrayView status) = 0;
    virtual void ignoredReported(QByteArrayView text, std::int32_t number,
                                 QByteArrayView other) = 0;
    virtual void textDelivered(QByteArrayView text) = 0;

protected:
    ~BridgeEvents() = default;
};

class ChatBridge {
public:
    virtual ~ChatBridge() = default;

    // Hands the library the three callbacks (status, ignored, text, in that order) that report
    // to `events` from now on.
    virtual void initDde(const QByteArray& title, BridgeEvents& events) = 0;
    virtual void dapiRegister(const QByteArray& title) = 0;
    virtual void dapiGetAllText(const QByteArray& title) = 0;
    // The library may write into the copies of target and text that it is given; on return
    // both hold what those copies held after the call.
    virtual void dapiCommunicate(const QByteArray& title, std::int32_t number, QByteArray& target,
                                 QByteArray& text) = 0;
    virtual void dapiUnregister(const QByteArray& title) = 0;
    virtual void killDde() = 0;
};

} // namespace hgs
