#pragma once
// Asks the Wine program, before the bridge starts, whether it can run the bridge at all: a Wine
// without 32-bit support runs no 32-bit Windows program, and its first start would make a 64-bit
// prefix that a 32-bit Wine cannot use later. Wine is asked for its version, which makes no
// prefix and starts no Wine server; Debian's wine says there when its 32-bit part is missing.
// The answer comes from the event loop: nothing waits on the calling thread.

#include "chatlibrary.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace hgs {

class WineCheck final : public QObject {
    Q_OBJECT

public:
    // Given why the bridge cannot run, or nothing when Wine has not said that it cannot: a Wine
    // that cannot be asked is left to the bridge's own start, which names what went wrong.
    using Answer = std::function<void(std::optional<LinkFault> problem)>;

    // A Wine that has not answered by then is left to the bridge's start too.
    static constexpr std::chrono::milliseconds kWait{5000};

    // Asks `wine` at once; `answer` is called once, later, from the event loop.
    WineCheck(const QString& wine, Answer answer);
    ~WineCheck() override;

    // Why the bridge cannot run and what to do, from what Wine wrote on its standard error when
    // asked for its version; nothing when it did not say so.
    static std::optional<LinkFault> problemIn(const QString& wine, const QByteArray& said);

private:
    void answered();

    QProcess m_process;
    QString m_wine;
    Answer m_answer;
    QTimer m_timer;
};

} // namespace hgs
