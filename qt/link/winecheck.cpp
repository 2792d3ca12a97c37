/*
 * Runs Wine once with --version and turns its standard error into one answer: a fault when the
 * missing 32-bit part is named there, otherwise nothing. The end of the process, a failed start
 * and the timer all lead to answered(), and the first to arrive wins.
 */
#include "winecheck.h"
#include "qtstrings.h"

#include <QProcessEnvironment>
#include <utility>

namespace hgs {

namespace {

// What Debian's wine writes when only its 64-bit part is installed: it would run the bridge with
// a 64-bit loader, which runs no 32-bit program.
constexpr char kNo32BitWine[] = "wine32 is missing";

} // namespace

WineCheck::WineCheck(const QString& wine, Answer answer) : m_wine(wine), m_answer(std::move(answer))
{
    // Debian's wine keeps its hint to itself when the player has silenced Wine's messages.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("WINEDEBUG"));
    m_process.setProcessEnvironment(environment);
    m_process.setStandardInputFile(QProcess::nullDevice());
    m_process.setStandardOutputFile(QProcess::nullDevice());
    connect(&m_process, &QProcess::finished, this, &WineCheck::answered);
    // A process that failed to start emits no finished signal, so this is its way to an answer; a
    // crash is followed by finished and needs no handling here.
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            answered();
    });
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &WineCheck::answered);
    m_timer.start(kWait);
    m_process.start(wine, {QStringLiteral("--version")});
}

WineCheck::~WineCheck()
{
    // Disconnected first, because killing and waiting can emit finished, which would call
    // answered() during destruction.
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(100);
    }
}

std::optional<LinkFault> WineCheck::problemIn(const QString& wine, const QByteArray& said)
{
    if (!said.contains(kNo32BitWine))
        return std::nullopt;
    return LinkFault{
        toU16String(
            QStringLiteral("%1 has no 32-bit support (\"%2\"), and the chat bridge is a 32-bit "
                           "Windows program: the card started no bridge, so it made no Wine "
                           "prefix, and it runs without a chat link")
                .arg(wine, QString::fromLocal8Bit(said.trimmed().split('\n').first().trimmed()))),
        u"Install 32-bit Wine, then start the card again:\n\n" +
            commandBlock({u"sudo dpkg --add-architecture i386", u"sudo apt-get update",
                          u"sudo apt-get install wine32"})};
}

void WineCheck::answered()
{
    // An empty m_answer marks that the answer was given, so a later signal does nothing.
    if (!m_answer)
        return;
    m_timer.stop();
    std::optional<LinkFault> problem;
    // After a timeout the process still runs, so its output is not judged and the answer is
    // nothing. A failed start gets here with empty output, which also gives nothing.
    if (m_process.state() == QProcess::NotRunning && m_process.exitStatus() == QProcess::NormalExit)
        problem = problemIn(m_wine, m_process.readAllStandardError());
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning)
        m_process.kill();
    // The answer is taken out before it is called, and no member is touched afterwards.
    std::exchange(m_answer, {})(std::move(problem));
}

} // namespace hgs
