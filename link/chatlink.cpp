#include "chatlink.h"

#include "codepage.h"
#include "statusnumber.h"

#include <QTimer>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <string>

namespace hgs {

QString normalisedStatus(QStringView status)
{
    return QString::fromStdU16String(
        normalisedStatus(std::u16string_view(status.utf16(), std::size_t(status.size()))));
}

ChatLink::ChatLink(ChatLibrary& library, Wait wait)
    : m_library(library), m_wait(std::move(wait)),
      m_title(codepage::encode(QStringView(kApplicationTitle)))
{}

Resumed<Done> ChatLink::returned(std::function<void(ChatLibrary::Returned)> call)
{
    return Resumed<Done>([call = std::move(call)](Resumed<Done>::Resume resume) {
        call([resume = std::move(resume)] { resume({}); });
    });
}

Task<> ChatLink::openChatLink()
{
    co_await returned(
        [this](ChatLibrary::Returned done) { m_library.initDde(m_title, *this, std::move(done)); });
    co_await returned(
        [this](ChatLibrary::Returned done) { m_library.dapiRegister(m_title, std::move(done)); });
}

Task<> ChatLink::closeChatLink()
{
    co_await returned(
        [this](ChatLibrary::Returned done) { m_library.dapiUnregister(m_title, std::move(done)); });
    co_await returned([this](ChatLibrary::Returned done) { m_library.killDde(std::move(done)); });
}

Task<> ChatLink::fetchChatText()
{
    co_await returned(
        [this](ChatLibrary::Returned done) { m_library.dapiGetAllText(m_title, std::move(done)); });
}

// The number that every send passes to DapiCommunicate: a value of the library's own, which it
// does not explain; the card passes it as the library expects it.
constexpr std::int32_t kSendNumber = 2;

static_assert(std::accumulate(ChatLink::kSendWaits.begin(), ChatLink::kSendWaits.end(),
                              std::chrono::milliseconds(0)) == std::chrono::seconds(2));

Task<bool> ChatLink::sendToHost(QString target, QString text)
{
    using Copies = std::pair<QByteArray, QByteArray>;
    // The status is looked at only after an attempt: a "6" left from an earlier send does not
    // hold back the first one. A repeated attempt passes the copies as the library left them.
    Copies copies{codepage::encode(target), codepage::encode(text)};
    for (int attempt = 0;; ++attempt) {
        copies = co_await Resumed<Copies>([&](Resumed<Copies>::Resume resume) {
            m_library.dapiCommunicate(m_title, kSendNumber, copies.first, copies.second,
                                      [resume = std::move(resume)](QByteArray t, QByteArray x) {
                                          resume({std::move(t), std::move(x)});
                                      });
        });
        if (m_dapiStatus != u"6")
            co_return true;
        if (attempt + 1 == kMaxSendAttempts)
            co_return false;
        co_await Resumed<Done>([&](Resumed<Done>::Resume resume) {
            m_wait(kSendWaits[std::size_t(attempt)], [resume = std::move(resume)] { resume({}); });
        });
    }
}

void ChatLink::waitOnTimer(std::chrono::milliseconds duration, std::function<void()> over)
{
    QTimer::singleShot(duration, std::move(over));
}

void ChatLink::setFailureReceiver(std::function<void(const QString& why)> receiver)
{
    m_failureReceiver = std::move(receiver);
}

void ChatLink::linkFailed(const QString& why)
{
    if (m_failureReceiver)
        m_failureReceiver(why);
}

void ChatLink::setChatTextReceiver(std::function<void(QByteArrayView text)> receiver)
{
    m_chatTextReceiver = std::move(receiver);
}

void ChatLink::statusReported(QByteArrayView status)
{
    m_dapiStatus = normalisedStatus(codepage::decode(status));
}

void ChatLink::ignoredReported(QByteArrayView, std::int32_t, QByteArrayView) {}

void ChatLink::textDelivered(QByteArrayView text)
{
    if (m_chatTextReceiver)
        m_chatTextReceiver(text);
}

} // namespace hgs
