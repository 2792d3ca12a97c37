// Arbitrary bytes as the status that the library reports, read as the card reads it.

#include "chatlink.h"
#include "codepage.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// The card compares statuses by their written form, so that form must be stable: writing a
// written status again gives the same text. Only infinity reads back as something else, since
// its written form ("inf") carries no digits.
void checkWrittenForm(QStringView status)
{
    const QString written = hgs::normalisedStatus(status);
    if (written.isEmpty())
        std::abort();
    if (written == u"inf" || written == u"-inf")
        return;
    if (hgs::normalisedStatus(written) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // As the library's 8-bit text arrives, and as any wide text at all.
    checkWrittenForm(hgs::codepage::decode(bytes));
    QString wide(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(wide.data(), data, size_t(wide.size()) * sizeof(QChar));
    checkWrittenForm(wide);
    return 0;
}
