#pragma once
// The 8-bit code page of texts that cross the library boundary, Windows-1252, the code page in
// which the chat client writes its texts, for Qt's texts: the core's Windows1252
// (ansicodepage.h) without a copy of its own. A character the code page cannot hold goes out as
// "?". Every byte stands for one character and every character the code page holds for one byte,
// so a text and its bytes have the same positions.

#include "ansicodepage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace hgs::codepage {

// The code page itself, for the core's types that convert.
const AnsiCodePage& ansiCodePage();

QByteArray encode(QStringView text);
QString decode(QByteArrayView bytes);

} // namespace hgs::codepage
