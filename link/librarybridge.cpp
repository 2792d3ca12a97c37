#include "librarybridge.h"

#include "linklog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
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
BridgeEvents* g_bridgeEvents = nullptr;

void WADAPI_CALL DapiStatusCallback(const char* status)
{
    if (g_bridgeEvents)
        g_bridgeEvents->statusReported(inboundText(status));
}

void WADAPI_CALL DapiIgnoredCallback(const char* text, std::int32_t number, const char* other)
{
    if (g_bridgeEvents)
        g_bridgeEvents->ignoredReported(inboundText(text), number, inboundText(other));
}

void WADAPI_CALL DapiTextCallback(const char* text)
{
    if (g_bridgeEvents)
        g_bridgeEvents->textDelivered(inboundText(text));
}

} // namespace

LibraryBridge::LibraryBridge(const wadapi::Functions& functions, QStringList faults)
    : m_functions(functions), m_faults(std::move(faults))
{}

LibraryBridge::~LibraryBridge()
{
    g_bridgeEvents = nullptr;
}

void LibraryBridge::initDde(const QByteArray& title, BridgeEvents& events, Returned returned)
{
    g_bridgeEvents = &events;
    for (const QString& fault : std::as_const(m_faults))
        events.linkFailed(fault);
    if (m_functions.initDde) {
        CountedString titleText(title);
        m_functions.initDde(titleText.text(), DapiStatusCallback, DapiIgnoredCallback,
                            DapiTextCallback);
    }
    returned();
}

void LibraryBridge::dapiRegister(const QByteArray& title, Returned returned)
{
    if (m_functions.dapiRegister)
        m_functions.dapiRegister(CountedString(title).text());
    returned();
}

void LibraryBridge::dapiGetAllText(const QByteArray& title, Returned returned)
{
    if (m_functions.dapiGetAllText)
        m_functions.dapiGetAllText(CountedString(title).text());
    returned();
}

void LibraryBridge::dapiCommunicate(const QByteArray& title, std::int32_t number, QByteArray target,
                                    QByteArray text, CommunicateReturned returned)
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

void LibraryBridge::dapiUnregister(const QByteArray& title, Returned returned)
{
    if (m_functions.dapiUnregister)
        m_functions.dapiUnregister(CountedString(title).text());
    returned();
}

void LibraryBridge::killDde(Returned returned)
{
    if (m_functions.killDde)
        m_functions.killDde();
    // Whatever the library might still call back is no longer for us.
    g_bridgeEvents = nullptr;
    returned();
}

namespace {

constexpr char kLibraryName[] = "wadapi";

// The file that the system's loader looks up for the library's name.
QString platformFileName()
{
#if defined(Q_OS_WIN)
    return QStringLiteral("wadapi.dll");
#elif defined(Q_OS_MACOS)
    return QStringLiteral("libwadapi.dylib");
#else
    return QStringLiteral("libwadapi.so");
#endif
}

// Whether `error`, from asking the loader for `fileName` by name, says no more than that the
// loader found no such file. A library that the loader found and could not load (not a library,
// a missing dependency) is told in other words. The loader's wording may be translated, so it is
// learned from a name that is surely not there.
bool isNotFoundError(const QString& fileName, const QString& error)
{
    const QString absent =
        QStringLiteral("libhgs-player-absent-%1.so").arg(QCoreApplication::applicationPid());
    QLibrary probe(absent);
    if (probe.load()) {
        probe.unload();
        return false;
    }
    return error == probe.errorString().replace(absent, fileName);
}

// Folders of the program's own where the built-in chat room may live: beside the program (the
// build tree), and the card's private library folder of an installed program.
QStringList ownFolders()
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QDir programFolder(QCoreApplication::applicationDirPath());
        folders << programFolder.absolutePath()
                << QDir::cleanPath(programFolder.absoluteFilePath(HGS_PRIVATE_LIBDIR_FROM_BINDIR));
    }
    return folders;
}

} // namespace

WadapiLibrary::WadapiLibrary()
{
    // The system's loader first, so that LD_LIBRARY_PATH and the system's library folders
    // decide; only when it has none, the program's own folders.
    const QString fileName = platformFileName();
    auto byName = std::make_unique<QLibrary>(fileName);
    if (byName->load()) {
        m_library = std::move(byName);
        resolve();
        return;
    }
    if (!isNotFoundError(fileName, byName->errorString())) {
        // The player meant this library; another one would only pass for the real chat.
        fault(QStringLiteral("the system's loader found chat library \"%1\" but could not load "
                             "it: %2; the card runs without a chat link")
                  .arg(QLatin1String(kLibraryName), byName->errorString()));
        return;
    }
    QStringList tried{QStringLiteral("the system's library path")};
    for (const QString& folder : ownFolders()) {
        const QString path = QDir(folder).filePath(fileName);
        if (!QFileInfo::exists(path)) {
            tried << folder;
            continue;
        }
        auto own = std::make_unique<QLibrary>(path);
        if (!own->load()) {
            fault(QStringLiteral("chat library %1 could not be loaded: %2; the card runs without a "
                                 "chat link")
                      .arg(path, own->errorString()));
            return;
        }
        // Said every time, so that a player who meant to reach the real chat knows at once.
        qCWarning(lcLink).noquote()
            << QStringLiteral("HGS_Player: no chat library \"%1\" on the system's library path; "
                              "loaded the built-in chat room %2")
                   .arg(QLatin1String(kLibraryName), path);
        m_library = std::move(own);
        m_builtInRoom = true;
        resolve();
        return;
    }
    fault(QStringLiteral("chat library \"%1\" not found (looked in %2); the card runs without a "
                         "chat link")
              .arg(QLatin1String(kLibraryName), tried.join(QStringLiteral(", "))));
}

WadapiLibrary::WadapiLibrary(const QString& fileName)
    : m_library(std::make_unique<QLibrary>(fileName))
{
    if (m_library->load()) {
        resolve();
        return;
    }
    fault(QStringLiteral("chat library \"%1\" could not be loaded: %2")
              .arg(fileName, m_library->errorString()));
    m_library.reset();
}

QString WadapiLibrary::fileName() const
{
    return isLoaded() ? m_library->fileName() : QString();
}

void WadapiLibrary::resolve()
{
    QStringList missing;
    const auto find = [&](auto& function, const char* name) {
        using Function = std::remove_reference_t<decltype(function)>;
        function = reinterpret_cast<Function>(m_library->resolve(name));
        if (!function)
            missing << QString::fromLatin1(name);
    };
    find(m_functions.initDde, "InitDDE");
    find(m_functions.dapiRegister, "DapiRegister");
    find(m_functions.dapiGetAllText, "DapiGetAllText");
    find(m_functions.dapiCommunicate, "DapiCommunicate");
    find(m_functions.dapiUnregister, "DapiUnregister");
    find(m_functions.killDde, "KillDDE");
    if (!missing.isEmpty()) {
        fault(QStringLiteral("chat library %1 lacks %2; those calls do nothing")
                  .arg(m_library->fileName(), missing.join(QStringLiteral(", "))));
    }
}

void WadapiLibrary::fault(const QString& line)
{
    qCWarning(lcLink).noquote() << QStringLiteral("HGS_Player: ") + line;
    m_faults << line;
}

} // namespace hgs
