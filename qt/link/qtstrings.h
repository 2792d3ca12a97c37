#pragma once
// The core's texts and bytes (standard strings) where they meet Qt's.

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <string>
#include <string_view>

namespace hgs {

inline QString toQString(std::u16string_view text)
{
    return QStringView(text).toString();
}

inline std::u16string toU16String(QStringView text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          std::size_t(text.size()));
}

// The same bytes, not a copy of them.
inline std::string_view toStringView(QByteArrayView bytes)
{
    return std::string_view(bytes.data(), std::size_t(bytes.size()));
}

inline QByteArrayView toByteArrayView(std::string_view bytes)
{
    return QByteArrayView(bytes.data(), qsizetype(bytes.size()));
}

} // namespace hgs
