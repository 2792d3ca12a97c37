#pragma once
// The program's own folders, where the card looks for the files it comes with.

#include <QString>
#include <QStringList>

namespace hgs {

// The program's own folder (the build tree), then `fromProgram`, relative to it, where an
// installed card keeps them; nothing without an application object.
QStringList programFolders(const QString& fromProgram);

} // namespace hgs
