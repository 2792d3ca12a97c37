/*
 * Works out folders from where the running program lies; from /usr/bin, "../lib/x" is cleaned to
 * /usr/lib/x.
 */
#include "programfolders.h"

#include <QCoreApplication>
#include <QDir>

namespace hgs {

QStringList programFolders(const QString& fromProgram)
{
    QStringList folders;
    if (QCoreApplication::instance()) {
        const QDir programFolder(QCoreApplication::applicationDirPath());
        folders << programFolder.absolutePath()
                << QDir::cleanPath(programFolder.absoluteFilePath(fromProgram));
    }
    return folders;
}

} // namespace hgs
