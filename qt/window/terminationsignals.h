#pragma once
// The program told to end (SIGTERM, SIGINT, SIGHUP: a logout, a kill, Ctrl+C) hears of it from
// its event loop instead of dying, so that it can end as the close box ends it: the chat link is
// closed, the chat client keeps no registration, and no file of the card's is left behind.

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;

namespace hgs {

class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    // Catches the signals for as long as it lives, and leaves them ignored after: one at a time
    // in a program, made before anything that the end must undo and gone after it. Signals that
    // come before anything is connected to `received` wait for the event loop, as all do.
    TerminationSignals();
    ~TerminationSignals() override;
    Q_DISABLE_COPY_MOVE(TerminationSignals)

    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

signals:
    // Once for every signal that came, a second one too.
    void received(int signal);

private:
    void readSignals();

    // The handler's only work is to write the signal's number into this pair's write end.
    std::array<int, 2> m_pipe{-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace hgs
