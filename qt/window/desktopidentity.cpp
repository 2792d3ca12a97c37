/*
 * Hands the program's constants to Qt: the title as a string for the window, the name, version,
 * desktop entry and icon as settings of the whole application.
 */
#include "desktopidentity.h"

#include "cardlayout.h"
#include "pigpictures.h"
#include "programinfo.h"

#include <QGuiApplication>
#include <QIcon>

namespace hgs {

QString cardWindowTitle()
{
    return QString::fromUtf16(look::kTitle.data(), qsizetype(look::kTitle.size()));
}

void introduceProgramToDesktop()
{
    QGuiApplication::setApplicationName(QLatin1String(kProgramName));
    QGuiApplication::setApplicationVersion(QLatin1String(kProgramVersion));
    QGuiApplication::setDesktopFileName(QLatin1String(kProgramId));
    QGuiApplication::setWindowIcon(programIcon());
}

} // namespace hgs
