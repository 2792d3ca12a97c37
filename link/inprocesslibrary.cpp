#include "inprocesslibrary.h"

#include <QStringList>
#include <cstring>

namespace hgs {

namespace {

// A text as the library takes it: a 32-bit byte count, the bytes, one zero byte. The library is
// handed the address of the first byte.
class CountedString {
public:
    explicit CountedString(QByteArrayView bytes)
        : m_storage(kCountSize + bytes.size() + 1, Qt::Uninitialized)
    {
        const auto count = std::int32_t(bytes.size());
        std::memcpy(m_storage.data(), &count, kCountSize);
        std::memcpy(m_storage.data() + kCountSize, bytes.data(), size_t(bytes.size()));
        m_storage[kCountSize + bytes.size()] = '\0';
    }

    char* text() { return m_storage.data() + kCountSize; }

    // What the string holds now: the count as the library left it, held to the bytes this
    // string owns, so a count that the library spoilt never reads past the end.
    QByteArray contents() const
    {
        std::int32_t count = 0;
        std::memcpy(&count, m_storage.constData(), kCountSize);
        const qsizetype capacity = m_storage.size() - kCountSize - 1;
        const qsizetype length = count < 0 ? 0 : std::min<qsizetype>(count, capacity);
        return m_storage.mid(kCountSize, length);
    }

private:
    static constexpr qsizetype kCountSize = sizeof(std::int32_t);
    QByteArray m_storage;
};

// A text handed in by the library: its length is the count ahead of it, not a zero byte.
QByteArrayView inboundText(const char* text)
{
    if (!text)
        return {};
    std::int32_t count = 0;
    std::memcpy(&count, text - sizeof(count), sizeof(count));
    return count <= 0 ? QByteArrayView() : QByteArrayView(text, count);
}

// The library calls back with its own values alone, so the callbacks reach the link through
// this one program-wide reference, set while the library is initialised.
LibraryEvents* g_libraryEvents = nullptr;

void WADAPI_CALL DapiStatusCallback(const char* status)
{
    if (g_libraryEvents)
        g_libraryEvents->statusReported(inboundText(status));
}

void WADAPI_CALL DapiIgnoredCallback(const char* text, std::int32_t number, const char* other)
{
    if (g_libraryEvents)
        g_libraryEvents->ignoredReported(inboundText(text), number, inboundText(other));
}

void WADAPI_CALL DapiTextCallback(const char* text)
{
    if (g_libraryEvents)
        g_libraryEvents->textDelivered(inboundText(text));
}

} // namespace

InProcessLibrary::InProcessLibrary(const wadapi::Functions& functions, QStringList faults)
    : m_functions(functions), m_faults(std::move(faults))
{}

InProcessLibrary::~InProcessLibrary()
{
    g_libraryEvents = nullptr;
}

void InProcessLibrary::initDde(const QByteArray& title, LibraryEvents& events, Returned returned)
{
    g_libraryEvents = &events;
    for (const QString& fault : std::as_const(m_faults))
        events.linkFailed(fault);
    if (m_functions.initDde) {
        CountedString titleText(title);
        m_functions.initDde(titleText.text(), DapiStatusCallback, DapiIgnoredCallback,
                            DapiTextCallback);
    }
    returned();
}

void InProcessLibrary::dapiRegister(const QByteArray& title, Returned returned)
{
    if (m_functions.dapiRegister)
        m_functions.dapiRegister(CountedString(title).text());
    returned();
}

void InProcessLibrary::dapiGetAllText(const QByteArray& title, Returned returned)
{
    if (m_functions.dapiGetAllText)
        m_functions.dapiGetAllText(CountedString(title).text());
    returned();
}

void InProcessLibrary::dapiCommunicate(const QByteArray& title, std::int32_t number,
                                       QByteArray target, QByteArray text,
                                       CommunicateReturned returned)
{
    if (!m_functions.dapiCommunicate) {
        returned(std::move(target), std::move(text));
        return;
    }
    CountedString titleText(title);
    CountedString targetText(target);
    CountedString messageText(text);
    m_functions.dapiCommunicate(titleText.text(), number, targetText.text(), messageText.text());
    returned(targetText.contents(), messageText.contents());
}

void InProcessLibrary::dapiUnregister(const QByteArray& title, Returned returned)
{
    if (m_functions.dapiUnregister)
        m_functions.dapiUnregister(CountedString(title).text());
    returned();
}

void InProcessLibrary::killDde(Returned returned)
{
    if (m_functions.killDde)
        m_functions.killDde();
    // Whatever the library might still call back is no longer for us.
    g_libraryEvents = nullptr;
    returned();
}

} // namespace hgs
