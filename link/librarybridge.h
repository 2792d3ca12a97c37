#pragma once
// The bridge library loaded into this process: counted strings out, counted strings in, and the
// three callbacks that the library calls with nothing but its own values.

#include "chatbridge.h"
#include "wadapiabi.h"

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>

namespace hgs {

class LibraryBridge final : public ChatBridge {
public:
    // Calls through the given functions; a missing one does nothing when called. `faults` are
    // what was found wrong while loading the library, told to the events at initDde.
    explicit LibraryBridge(const wadapi::Functions& functions, QStringList faults = {});
    ~LibraryBridge() override;

    // Each call returns before it returns: the library runs on this thread.
    void initDde(const QByteArray& title, BridgeEvents& events, Returned returned) override;
    void dapiRegister(const QByteArray& title, Returned returned) override;
    void dapiGetAllText(const QByteArray& title, Returned returned) override;
    void dapiCommunicate(const QByteArray& title, std::int32_t number, QByteArray target,
                         QByteArray text, CommunicateReturned returned) override;
    void dapiUnregister(const QByteArray& title, Returned returned) override;
    void killDde(Returned returned) override;

private:
    wadapi::Functions m_functions;
    QStringList m_faults;
};

// The library "wadapi" found by the system's loader (so LD_LIBRARY_PATH comes first on Linux);
// only when the loader finds none, the built-in chat room beside the program or in the card's
// private library folder. One line on standard error says which file of the program's own was
// loaded, or why no library was: a library that the loader found and could not load is told
// with the loader's error, and nothing else is loaded in its place. Functions that are not found
// stay null. What kept the card from a whole library is kept as faults, for the player too.
class WadapiLibrary {
public:
    WadapiLibrary();
    // Loads exactly this file instead of searching.
    explicit WadapiLibrary(const QString& fileName);

    const wadapi::Functions& functions() const { return m_functions; }
    bool isLoaded() const { return m_library && m_library->isLoaded(); }
    // The name or path the library was loaded by, or empty.
    QString fileName() const;
    // Whether no chat library was found and the built-in chat room was loaded instead.
    bool isBuiltInRoom() const { return m_builtInRoom; }
    // Each thing that kept the card from a whole chat library, in one line without the
    // application title: no library, one that did not load, functions it lacks.
    const QStringList& faults() const { return m_faults; }

private:
    void resolve();
    // Says `line` on standard error, after the application title, and keeps it as a fault.
    void fault(const QString& line);

    std::unique_ptr<QLibrary> m_library;
    wadapi::Functions m_functions;
    bool m_builtInRoom = false;
    QStringList m_faults;
};

} // namespace hgs
