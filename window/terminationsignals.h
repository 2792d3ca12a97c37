#pragma once
// The program told to end (SIGTERM, SIGINT, SIGHUP: a logout, a kill, Ctrl+C) ends as the close
// box ends it, so the chat link is closed and the chat client keeps no registration.

#include <QObject>
#include <array>
#include <csignal>

class QSocketNotifier;
class QWidget;

namespace hgs {

class TerminationSignals final : public QObject {
    Q_OBJECT

public:
    // Catches the signals for as long as it lives; one at a time in a program.
    explicit TerminationSignals(QWidget& window);
    ~TerminationSignals() override;
    Q_DISABLE_COPY_MOVE(TerminationSignals)

    static constexpr std::array<int, 3> kSignals{SIGTERM, SIGINT, SIGHUP};

signals:
    void received(int signal);

private:
    void readSignals();
    // Closes the window as its close box does, whatever the card is doing.
    void endProgram();

    QWidget& m_window;
    // The handler's only work is to write the signal's number into this pair's write end.
    std::array<int, 2> m_pipe{-1, -1};
    QSocketNotifier* m_notifier = nullptr;
    std::array<struct sigaction, kSignals.size()> m_previous{};
};

} // namespace hgs
