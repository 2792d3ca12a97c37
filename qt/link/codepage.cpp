/*
 * Converts between Qt's texts and bytes by letting one shared code page object write straight into
 * presized Qt buffers.
 */
#include "codepage.h"

namespace hgs::codepage {

const AnsiCodePage& ansiCodePage()
{
    static const Windows1252 windows1252;
    return windows1252;
}

QByteArray encode(QStringView text)
{
    // One byte per UTF-16 unit is room enough; encodeInto returns how many it wrote, and the rest
    // is cut off.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    bytes.truncate(qsizetype(ansiCodePage().encodeInto(
        std::u16string_view(text.utf16(), std::size_t(text.size())), bytes.data())));
    return bytes;
}

QString decode(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    ansiCodePage().decodeInto(std::string_view(bytes.data(), std::size_t(bytes.size())),
                              reinterpret_cast<char16_t*>(text.data()));
    return text;
}

} // namespace hgs::codepage
