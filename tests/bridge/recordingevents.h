#pragma once
// LibraryEvents that keep every callback as it came, bytes and all.

#include "chatlibrary.h"
#include "qtstrings.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace hgs::testing {

// How the link's lines on standard error begin.
inline const QByteArray kLinePrefix = "HGS_Player: ";

// A line on standard error without its application title, as the link is told it.
inline QString toldLine(const QByteArray& line)
{
    return QString::fromLocal8Bit(line.mid(kLinePrefix.size()));
}

struct RecordingEvents final : LibraryEvents {
    struct Ignored {
        QByteArray text;
        std::int32_t number;
        QByteArray other;
    };

    void statusReported(std::string_view status) override
    {
        statuses << toByteArrayView(status).toByteArray();
    }
    void ignoredReported(std::string_view text, std::int32_t number,
                         std::string_view other) override
    {
        ignored << Ignored{toByteArrayView(text).toByteArray(), number,
                           toByteArrayView(other).toByteArray()};
    }
    void textDelivered(std::string_view text) override
    {
        texts << toByteArrayView(text).toByteArray();
    }
    void linkFailed(const LinkFault& fault) override
    {
        failures << toQString(fault.why);
        advice << toQString(fault.advice);
    }

    QList<QByteArray> statuses;
    QList<Ignored> ignored;
    QList<QByteArray> texts;
    // Each fault's reason, and its own advice (empty for none), in the same order.
    QStringList failures;
    QStringList advice;
};

} // namespace hgs::testing
