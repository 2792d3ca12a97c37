#pragma once
// The loader of the chat library "wadapi" into the card's own process.

#include "wadapiabi.h"

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>

namespace hgs {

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
