#pragma once
// What the tests that run the bridge program under Wine need of the machine.

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

namespace hgs::testing {

// Why those tests skip here, or null when they can run: Wine is missing, or the bridge program
// was not cross-built. `bridgeProgram` is where the build puts it.
inline const char* whyNoWineTests(const QString& bridgeProgram)
{
    if (QStandardPaths::findExecutable(QStringLiteral("wine")).isEmpty())
        return "wine is not installed (Debian: apt-get install wine wine32); the Wine tests skip";
    if (!QFileInfo::exists(bridgeProgram))
        return "the bridge program was not cross-built (no i686-w64-mingw32-g++-posix); the Wine "
               "tests skip";
    return nullptr;
}

} // namespace hgs::testing
