#pragma once
// The bridge library loaded into this process: counted strings out, counted strings in, and the
// three callbacks that the library calls with nothing but its own values.

#include "chatbridge.h"
#include "wadapiabi.h"

#include <QLibrary>
#include <QString>
#include <memory>

namespace hgs {

class LibraryBridge final : public ChatBridge {
public:
    // Calls through the given functions; a missing one does nothing when called.
    explicit LibraryBridge(const wadapi::Functions& functions);
    ~LibraryBridge() override;

    void initDde(const QByteArray& title, BridgeEvents& events) override;
    void dapiRegister(const QByteArray& title) override;
    void dapiGetAllText(const QByteArray& title) override;
    void dapiCommunicate(const QByteArray& title, std::int32_t number, QByteArray& target,
                         QByteArray& text) override;
    void dapiUnregister(const QByteArray& title) override;
    void killDde() override;

private:
    wadapi::Functions m_functions;
};

// The library "wadapi" found by the system's loader (so LD_LIBRARY_PATH comes first on Linux);
// only when the loader finds none, the built-in chat room beside the program or in the card's
// private library folder. One line on standard error says which file of the program's own was
// loaded, or why no library was: a library that the loader found and could not load is told
// with the loader's error, and nothing else is loaded in its place. Functions that are not found
// stay null.
class WadapiLibrary {
public:
    WadapiLibrary();
    // Loads exactly this file instead of searching.
    explicit WadapiLibrary(const QString& fileName);

    const wadapi::Functions& functions() const { return m_functions; }
    bool isLoaded() const { return m_library && m_library->isLoaded(); }
    // The name or path the library was loaded by, or empty.
    QString fileName() const;

private:
    void resolve();

    std::unique_ptr<QLibrary> m_library;
    wadapi::Functions m_functions;
};

} // namespace hgs
