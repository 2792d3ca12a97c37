#include "chatlibrary.h"

namespace hgs {

QString commandBlock(const QStringList& commands)
{
    QStringList lines;
    for (const QString& command : commands)
        lines << texts::kCommandIndent.toString() + command;
    return lines.join(u'\n');
}

QString LinkFault::text() const
{
    return advice.isEmpty() ? why : why + QStringLiteral("\n\n") + advice;
}

QString lacksFunctionsLine(const QString& library, const QStringList& missing)
{
    return QStringLiteral("chat library %1 lacks %2; those calls do nothing")
        .arg(library, missing.join(QStringLiteral(", ")));
}

} // namespace hgs
