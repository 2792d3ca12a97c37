#include "desktopidentity.h"

#include "pigpictures.h"
#include "programinfo.h"

#include <QGuiApplication>
#include <QIcon>

namespace hgs {

QString cardWindowTitle()
{
    return QStringLiteral("Hogsnort - Player Card ") + QLatin1String(kProgramVersion);
}

void introduceProgramToDesktop()
{
    QGuiApplication::setApplicationName(QLatin1String(kProgramName));
    QGuiApplication::setApplicationVersion(QLatin1String(kProgramVersion));
    QGuiApplication::setDesktopFileName(QLatin1String(kProgramId));
    QGuiApplication::setWindowIcon(programIcon());
}

} // namespace hgs
