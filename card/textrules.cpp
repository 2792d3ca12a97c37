#include "textrules.h"

namespace hgs::text {

qsizetype position(QStringView haystack, QStringView needle)
{
    if (needle.isEmpty())
        return haystack.isEmpty() ? 0 : 1;
    return haystack.indexOf(needle, 0, Qt::CaseSensitive) + 1;
}

QStringView trimSpaces(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    return text.sliced(begin, end - begin);
}

QStringView leftPart(QStringView text, qsizetype n)
{
    return text.first(qBound(qsizetype(0), n, text.size()));
}

QStringView partFrom(QStringView text, qsizetype p)
{
    if (p < 1 || p > text.size())
        return {};
    return text.sliced(p - 1);
}

QStringView partFrom(QStringView text, qsizetype p, qsizetype length)
{
    return leftPart(partFrom(text, p), length);
}

} // namespace hgs::text
