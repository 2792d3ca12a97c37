#pragma once
// The card's text rules: 1-based positions, case-sensitive search, trimming of spaces alone. The
// card applies them to the chat's bytes in the code page, where every character is one byte, and
// trims the roll fields as texts too.

#include <QByteArrayView>
#include <QStringView>

namespace hgs::text {

// 1-based position of the first `needle` in `haystack`, or 0; an empty needle is found at 1 of a
// text that is not empty.
qsizetype position(QByteArrayView haystack, QByteArrayView needle);
inline bool contains(QByteArrayView haystack, QByteArrayView needle)
{
    return position(haystack, needle) != 0;
}
// Removes leading and trailing spaces (code 32) and nothing else.
QStringView trimSpaces(QStringView text);
QByteArrayView trimSpaces(QByteArrayView text);
// The first n characters, or the whole text when it is shorter.
QByteArrayView leftPart(QByteArrayView text, qsizetype n);
// The characters from 1-based position p on (at most `length` of them); empty behind the end.
QByteArrayView partFrom(QByteArrayView text, qsizetype p);
QByteArrayView partFrom(QByteArrayView text, qsizetype p, qsizetype length);

} // namespace hgs::text
