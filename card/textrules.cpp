#include "textrules.h"

namespace hgs::text {

namespace {

template <typename View> qsizetype positionIn(View haystack, View needle)
{
    if (needle.isEmpty())
        return haystack.isEmpty() ? 0 : 1;
    return haystack.indexOf(needle) + 1;
}

template <typename View> View trimmed(View text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

template <typename View> View left(View text, qsizetype n)
{
    return text.first(qBound(qsizetype(0), n, text.size()));
}

template <typename View> View from(View text, qsizetype p)
{
    if (p < 1 || p > text.size())
        return {};
    return text.sliced(p - 1);
}

} // namespace

qsizetype position(QByteArrayView haystack, QByteArrayView needle)
{
    return positionIn(haystack, needle);
}

QStringView trimSpaces(QStringView text)
{
    return trimmed(text);
}

QByteArrayView trimSpaces(QByteArrayView text)
{
    return trimmed(text);
}

QByteArrayView leftPart(QByteArrayView text, qsizetype n)
{
    return left(text, n);
}

QByteArrayView partFrom(QByteArrayView text, qsizetype p)
{
    return from(text, p);
}

QByteArrayView partFrom(QByteArrayView text, qsizetype p, qsizetype length)
{
    return left(from(text, p), length);
}

} // namespace hgs::text
