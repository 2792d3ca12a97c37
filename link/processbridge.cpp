#include "processbridge.h"

#include "bridgechoice.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hgs {

namespace {

using wire::Frame;
using wire::Function;
using wire::Kind;

constexpr std::array<const char*, wire::kFunctionCount> kFunctionNames = {
    "InitDDE", "DapiRegister", "DapiGetAllText", "DapiCommunicate", "DapiUnregister", "KillDDE"};

std::string bytes(const QByteArray& text)
{
    return std::string(text.constData(), std::size_t(text.size()));
}

QByteArrayView view(std::string_view text)
{
    return QByteArrayView(text.data(), qsizetype(text.size()));
}

// The most that an unprivileged process may give a pipe by default.
[[maybe_unused]] constexpr int kPipeBytes = 1 << 20;

bool isEnd(Kind kind)
{
    return kind == Kind::CallEnd || kind == Kind::CommunicateEnd;
}

} // namespace

ProcessBridge::ProcessBridge(const QString& program, const QStringList& arguments,
                             Timeouts timeouts, Library library)
    : m_program(program), m_timeouts(timeouts), m_library(library)
{
    // Wine's own messages and the library's go to the card's standard error as they are.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ProcessBridge::readBetweenCalls);
    connect(&m_process, &QProcess::finished, this, &ProcessBridge::bridgeFinished);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && !m_inCall)
            endLink(QStringLiteral("cannot start %1: %2").arg(m_program, m_process.errorString()));
    });
#if defined(Q_OS_LINUX)
    // The bridge may write a whole chat ahead of the card's reads rather than wait at every
    // 64 KiB that a pipe holds by default. Where the system refuses, the pipe stays as it was.
    m_process.setChildProcessModifier([] { fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeBytes); });
#endif
    QStringList withArea = arguments;
    if (const std::optional<QString> area = makeTextArea())
        withArea << QStringLiteral("--text-area") << *area;
    m_process.start(program, withArea);
}

std::optional<QString> ProcessBridge::makeTextArea()
{
    // In the user's own runtime folder (memory, and no one else's to read), else the temporary
    // folder; the file is the user's alone either way.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    // Its bytes take room only as texts are written into them, and a text that finds the folder
    // full would end the bridge: the area takes at most half of what is free there.
    const qint64 size =
        std::min<qint64>(wire::kAreaBytes, QStorageInfo(folder).bytesAvailable() / 2);
    if (size < wire::kAreaTextMinBytes)
        return std::nullopt;
    m_areaFile.setFileTemplate(QDir(folder).filePath(QStringLiteral("hgs-player-XXXXXX.text")));
    if (!m_areaFile.open() || !m_areaFile.resize(size))
        return std::nullopt;
    m_area = m_areaFile.map(0, size);
    if (!m_area) {
        m_areaFile.remove();
        return std::nullopt;
    }
    m_areaMapped = size;
    return pathForBridge(m_areaFile.fileName());
}

void ProcessBridge::dropTextArea()
{
    if (m_area)
        m_areaFile.unmap(const_cast<uchar*>(m_area));
    m_area = nullptr;
    m_areaMapped = 0;
    m_areaBytes = 0;
    m_areaFile.remove();
}

ProcessBridge::~ProcessBridge()
{
    m_phase = Phase::Ended;
    m_events = nullptr;
    stopProcess(Stop::AtEndOfInput);
}

void ProcessBridge::initDde(const QByteArray& title, BridgeEvents& events)
{
    m_events = &events;
    titleCall(Kind::InitDde, Function::InitDde, title);
}

void ProcessBridge::dapiRegister(const QByteArray& title)
{
    titleCall(Kind::DapiRegister, Function::DapiRegister, title);
}

void ProcessBridge::dapiGetAllText(const QByteArray& title)
{
    titleCall(Kind::DapiGetAllText, Function::DapiGetAllText, title);
}

void ProcessBridge::dapiCommunicate(const QByteArray& title, std::int32_t number,
                                    QByteArray& target, QByteArray& text)
{
    const auto end =
        call({Kind::DapiCommunicate, {number}, {bytes(title), bytes(target), bytes(text)}},
             Function::DapiCommunicate);
    if (!end)
        return;
    target = QByteArray(end->texts[0].data(), qsizetype(end->texts[0].size()));
    text = QByteArray(end->texts[1].data(), qsizetype(end->texts[1].size()));
}

void ProcessBridge::dapiUnregister(const QByteArray& title)
{
    titleCall(Kind::DapiUnregister, Function::DapiUnregister, title);
}

void ProcessBridge::killDde()
{
    call({Kind::KillDde, {}, {}}, Function::KillDde);
    // Whatever the library might still call back is no longer for us, and the bridge has
    // nothing left to do.
    m_events = nullptr;
    m_phase = Phase::Ended;
    stopProcess(Stop::AtEndOfInput);
}

void ProcessBridge::titleCall(Kind kind, Function function, const QByteArray& title)
{
    call({kind, {}, {bytes(title)}}, function);
}

std::optional<Frame> ProcessBridge::call(Frame request, Function function)
{
    // The library takes no call from inside one of its callbacks.
    if (m_inCall || !awaitHello() || !(m_functions & wire::functionBit(function)))
        return std::nullopt;
    std::string out;
    if (!wire::encodeFrame(request, out)) {
        std::fprintf(
            stderr,
            "HGS_Player: a text for %s is longer than the chat bridge takes (%u bytes); not sent\n",
            kFunctionNames[unsigned(function)], unsigned(wire::kMaxTextBytes));
        return std::nullopt;
    }
    m_process.write(out.data(), qint64(out.size()));

    m_inCall = true;
    m_requestRuns = true;
    m_end.reset();
    const bool answered =
        readUntil([this] { return m_end.has_value(); }, m_timeouts.answer, m_timeouts.call);
    m_inCall = false;
    m_requestRuns = false;
    std::optional<Frame> end = std::move(m_end);
    m_end.reset();
    if (!answered)
        return std::nullopt;
    const Kind expected =
        request.kind == Kind::DapiCommunicate ? Kind::CommunicateEnd : Kind::CallEnd;
    if (end->kind != expected) {
        endLink(QStringLiteral("the bridge ended a %1 call with the wrong kind of frame")
                    .arg(QLatin1String(kFunctionNames[unsigned(function)])));
        return std::nullopt;
    }
    // Frames that came after the end belong between calls.
    if (m_reader.pending() > 0)
        QTimer::singleShot(0, this, &ProcessBridge::readBetweenCalls);
    return end;
}

bool ProcessBridge::awaitHello()
{
    if (m_phase == Phase::Starting) {
        m_inCall = true;
        readUntil([this] { return m_phase != Phase::Starting; }, m_timeouts.start,
                  m_timeouts.start);
        m_inCall = false;
    }
    return m_phase == Phase::Linked;
}

template <typename Done>
bool ProcessBridge::readUntil(Done done, std::chrono::milliseconds silence,
                              std::chrono::milliseconds most)
{
    const QDeadlineTimer end(most);
    QDeadlineTimer deadline(std::min(silence, most));
    const auto seconds = [](std::chrono::milliseconds wait) { return double(wait.count()) / 1000; };
    const auto timedOut = [&] {
        if (end.hasExpired() && most > silence)
            endLink(
                QStringLiteral("the bridge did not end the call within %1 s").arg(seconds(most)));
        else
            endLink(QStringLiteral("the bridge did not answer within %1 s").arg(seconds(silence)));
    };
    for (;;) {
        if (!readFrames())
            return false;
        if (done())
            return true;
        if (m_process.state() == QProcess::NotRunning) {
            if (m_process.error() == QProcess::FailedToStart)
                endLink(
                    QStringLiteral("cannot start %1: %2").arg(m_program, m_process.errorString()));
            else
                endLink(QStringLiteral("the bridge exited (exit code %1) before it answered")
                            .arg(m_process.exitCode()));
            return false;
        }
        if (end.hasExpired()) {
            timedOut();
            return false;
        }
        if (m_process.waitForReadyRead(int(deadline.remainingTime()))) {
            deadline.setRemainingTime(std::min<qint64>(silence.count(), end.remainingTime()));
            continue;
        }
        if (m_process.state() != QProcess::NotRunning && deadline.hasExpired()) {
            timedOut();
            return false;
        }
        // It exited: what it wrote before is still to be read, then the loop says so.
        m_process.waitForFinished(100);
    }
}

bool ProcessBridge::readFrames()
{
    if (m_phase == Phase::Ended)
        return false;
    // Straight from the process's buffer into the reader's, where a chat text stays until the
    // card has taken it.
    if (const qint64 available = m_process.bytesAvailable(); available > 0) {
        char* into = m_reader.space(std::size_t(available));
        const qint64 got = m_process.read(into, available);
        m_reader.commit(got > 0 ? std::size_t(got) : 0);
    }
    wire::FrameView frame;
    for (;;) {
        // An end stops the reading: what follows it comes after the call.
        if (m_inCall && m_end)
            return true;
        switch (m_reader.next(frame)) {
        case wire::FrameReader::Result::NeedMore:
            return true;
        case wire::FrameReader::Result::Malformed:
            endLink(QStringLiteral("malformed frame from the bridge: %1")
                        .arg(QString::fromStdString(m_reader.error())));
            return false;
        case wire::FrameReader::Result::Frame:
            if (!handle(frame))
                return false;
            break;
        }
    }
}

bool ProcessBridge::handle(const wire::FrameView& frame)
{
    if (frame.kind == Kind::Hello) {
        if (m_phase != Phase::Starting) {
            endLink(QStringLiteral("the bridge said hello twice"));
            return false;
        }
        return takeHello(frame);
    }
    if (m_phase == Phase::Starting) {
        endLink(QStringLiteral("the bridge did not begin with its hello"));
        return false;
    }
    if (isEnd(frame.kind)) {
        if (!m_inCall || m_end) {
            endLink(QStringLiteral("the bridge ended a call that was not made"));
            return false;
        }
        m_end = frame.toFrame();
        return true;
    }
    if (frame.kind == Kind::Status || frame.kind == Kind::Ignored || frame.kind == Kind::Text) {
        deliver(frame);
        return m_phase != Phase::Ended;
    }
    if (frame.kind == Kind::TextInArea)
        return deliverFromArea(frame);
    endLink(QStringLiteral("the bridge sent a request (kind %1)").arg(unsigned(frame.kind)));
    return false;
}

bool ProcessBridge::takeHello(const wire::FrameView& hello)
{
    const std::int32_t version = hello.numbers[0];
    if (version != wire::kWireVersion) {
        endLink(QStringLiteral("the bridge speaks version %1 of the wire, the card %2")
                    .arg(version)
                    .arg(wire::kWireVersion));
        return false;
    }
    m_functions = hello.numbers[1] & wire::kAllFunctions;
    // The bridge has the area's file open now, or does not use it: either way its name goes.
    if (m_area && hello.numbers[2] > 0) {
        m_areaBytes = std::min<qint64>(hello.numbers[2], m_areaMapped);
        m_areaFile.setAutoRemove(false);
        QFile::remove(m_areaFile.fileName());
    } else {
        dropTextArea();
    }
    const QString library =
        QString::fromUtf8(hello.texts[0].data(), qsizetype(hello.texts[0].size()));
    if (m_functions == 0) {
        // Nothing to call: as with a library that is not there.
        std::fprintf(
            stderr,
            "HGS_Player: chat library through the bridge: %s; the card runs without a chat link\n",
            qPrintable(library));
        m_phase = Phase::Ended;
        stopProcess(Stop::AtEndOfInput);
        return false;
    }
    if (m_functions != wire::kAllFunctions) {
        QStringList missing;
        for (unsigned i = 0; i < wire::kFunctionCount; ++i) {
            if (!(m_functions & wire::functionBit(Function(i))))
                missing << QLatin1String(kFunctionNames[i]);
        }
        std::fprintf(stderr, "HGS_Player: chat library %s lacks %s; those calls do nothing\n",
                     qPrintable(library), qPrintable(missing.join(QStringLiteral(", "))));
    } else if (m_library == Library::Searched) {
        std::fprintf(stderr,
                     "HGS_Player: the chat bridge found \"wadapi\" by searching and loaded %s\n",
                     qPrintable(library));
    }
    m_phase = Phase::Linked;
    return true;
}

void ProcessBridge::deliver(const wire::FrameView& callback)
{
    if (!m_events)
        return;
    switch (callback.kind) {
    case Kind::Status:
        m_events->statusReported(view(callback.texts[0]));
        break;
    case Kind::Ignored:
        m_events->ignoredReported(view(callback.texts[0]), callback.numbers[0],
                                  view(callback.texts[1]));
        break;
    case Kind::Text:
        m_events->textDelivered(view(callback.texts[0]));
        break;
    default:
        break;
    }
}

bool ProcessBridge::deliverFromArea(const wire::FrameView& frame)
{
    // Only the texts of the running request lie there; a later one may have taken their place.
    if (!m_requestRuns || m_end) {
        endLink(QStringLiteral("the bridge put a text in the shared area between calls"));
        return false;
    }
    const qint64 offset = frame.numbers[0];
    const qint64 size = frame.numbers[1];
    if (offset < 0 || size < 0 || offset + size > m_areaBytes) {
        endLink(QStringLiteral("the bridge placed a text of %1 bytes at %2, outside the %3 bytes "
                               "of the shared area")
                    .arg(size)
                    .arg(offset)
                    .arg(m_areaBytes));
        return false;
    }
    if (m_events)
        m_events->textDelivered(
            QByteArrayView(reinterpret_cast<const char*>(m_area) + offset, size));
    return m_phase != Phase::Ended;
}

void ProcessBridge::readBetweenCalls()
{
    // Inside a call the call's own loop reads.
    if (m_inCall || m_phase == Phase::Ended)
        return;
    readFrames();
}

void ProcessBridge::bridgeFinished()
{
    if (m_inCall || m_phase == Phase::Ended)
        return;
    // Callbacks it sent before it went are still the library's.
    if (!readFrames())
        return;
    endLink(QStringLiteral("the bridge exited (exit code %1)").arg(m_process.exitCode()));
}

void ProcessBridge::endLink(const QString& why)
{
    if (m_phase == Phase::Ended)
        return;
    m_phase = Phase::Ended;
    std::fprintf(stderr, "HGS_Player: chat bridge ended: %s; the card runs without a chat link\n",
                 qPrintable(why));
    // A bridge that broke the wire or stopped answering is not asked twice.
    stopProcess(Stop::Now);
}

void ProcessBridge::stopProcess(Stop stop)
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The bridge ends at the end of its input; one that does not is stopped.
    m_process.closeWriteChannel();
    if (stop == Stop::Now || !m_process.waitForFinished(int(kStopWait.count()))) {
        m_process.kill();
        m_process.waitForFinished(int(kStopWait.count()));
    }
}

} // namespace hgs
