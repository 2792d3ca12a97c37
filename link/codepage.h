#pragma once
// The 8-bit code page of texts that cross the library boundary: the system's ANSI code page on
// Windows, Windows-1252 elsewhere. A character the code page cannot hold goes out as "?".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace hgs::codepage {

QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);

} // namespace hgs::codepage
