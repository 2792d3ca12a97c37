#pragma once
// What a test library wrote of the calls it was given: one function's name a line, in the order
// the calls began (the echo and the recording libraries both keep such a log).

#include <QByteArrayList>
#include <QFile>
#include <QString>

namespace hgs::testing {

// The calls in the log; none when there is no log yet.
inline QByteArrayList recordedCalls(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList calls = file.readAll().split('\n');
    calls.removeAll(QByteArray());
    return calls;
}

} // namespace hgs::testing
