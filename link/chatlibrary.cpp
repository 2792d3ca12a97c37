#include "chatlibrary.h"

namespace hgs {

QString lacksFunctionsLine(const QString& library, const QStringList& missing)
{
    return QStringLiteral("chat library %1 lacks %2; those calls do nothing")
        .arg(library, missing.join(QStringLiteral(", ")));
}

} // namespace hgs
