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

// Whether every character is one byte and every byte one character, so that a text and its
// bytes have the same positions. True of Windows-1252; the system's code page on Windows may
// take two bytes for a character, so it is not counted on there.
constexpr bool isOneBytePerCharacter()
{
#ifdef Q_OS_WIN
    return false;
#else
    return true;
#endif
}

} // namespace hgs::codepage
