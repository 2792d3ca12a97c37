#pragma once
// The card's text rules: 1-based positions, case-sensitive search, trimming of spaces alone. They
// hold the same for a text and for its bytes in the code page, where every character is one byte.

#include <QByteArrayView>
#include <QStringView>

namespace hgs::text {

// 1-based position of the first `needle` in `haystack`, or 0; an empty needle is found at 1 of a
// text that is not empty.
qsizetype position(QStringView haystack, QStringView needle);
qsizetype position(QByteArrayView haystack, QByteArrayView needle);
inline bool contains(QStringView haystack, QStringView needle)
{
    return position(haystack, needle) != 0;
}
inline bool contains(QByteArrayView haystack, QByteArrayView needle)
{
    return position(haystack, needle) != 0;
}
// Removes leading and trailing spaces (code 32) and nothing else.
QStringView trimSpaces(QStringView text);
QByteArrayView trimSpaces(QByteArrayView text);
// The first n characters, or the whole text when it is shorter.
QStringView leftPart(QStringView text, qsizetype n);
QByteArrayView leftPart(QByteArrayView text, qsizetype n);
// The characters from 1-based position p on (at most `length` of them); empty behind the end.
QStringView partFrom(QStringView text, qsizetype p);
QByteArrayView partFrom(QByteArrayView text, qsizetype p);
QStringView partFrom(QStringView text, qsizetype p, qsizetype length);
QByteArrayView partFrom(QByteArrayView text, qsizetype p, qsizetype length);

} // namespace hgs::text
