#include "wadapilibrary.h"

#include "chatlibrary.h"
#include "linklog.h"
#include "programfolders.h"
#include "qtstrings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <type_traits>

namespace hgs {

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
    for (const QString& folder : programFolders(QStringLiteral(HGS_PRIVATE_LIBDIR_FROM_BINDIR))) {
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
    std::vector<std::u16string> missing;
    wadapi::forEachFunction(m_functions, [&](auto& function, std::size_t index) {
        using Function = std::remove_reference_t<decltype(function)>;
        const char* name = wadapi::kFunctionNames[index];
        function = reinterpret_cast<Function>(m_library->resolve(name));
        if (!function)
            missing.push_back(toU16String(QString::fromLatin1(name)));
    });
    if (!missing.empty())
        fault(toQString(lacksFunctionsLine(toU16String(m_library->fileName()), missing)));
}

void WadapiLibrary::fault(const QString& line)
{
    qCWarning(lcLink).noquote() << QStringLiteral("HGS_Player: ") + line;
    m_faults << line;
}

} // namespace hgs
