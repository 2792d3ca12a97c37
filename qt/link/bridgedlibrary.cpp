#include "bridgedlibrary.h"

#include "linklog.h"
#include "qtstrings.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace hgs {

namespace {

using wire::Frame;
using wire::Function;
using wire::Kind;

using wadapi::kFunctionNames;

QString seconds(std::chrono::milliseconds wait)
{
    return QString::number(double(wait.count()) / 1000);
}

// The most that an unprivileged process may give a pipe by default.
[[maybe_unused]] constexpr int kPipeBytes = 1 << 20;

bool isEnd(Kind kind)
{
    return kind == Kind::CallEnd || kind == Kind::CommunicateEnd;
}

} // namespace

BridgedLibrary::BridgedLibrary(const QString& program, const QStringList& arguments,
                               Timeouts timeouts, Library library)
    : m_program(program), m_timeouts(timeouts), m_library(library)
{
    for (QTimer* timer : {&m_startTimer, &m_silenceTimer, &m_callTimer, &m_killTimer})
        timer->setSingleShot(true);
    m_startTimer.setInterval(m_timeouts.start);
    m_silenceTimer.setInterval(m_timeouts.answer);
    m_callTimer.setInterval(m_timeouts.call);
    m_killTimer.setInterval(kStopWait);
    connect(&m_startTimer, &QTimer::timeout, this, [this] {
        endLink(
            QStringLiteral("the bridge did not answer within %1 s").arg(seconds(m_timeouts.start)));
    });
    connect(&m_silenceTimer, &QTimer::timeout, this, &BridgedLibrary::answerMissed);
    connect(&m_callTimer, &QTimer::timeout, this, [this] {
        if (m_timeouts.call <= m_timeouts.answer)
            answerMissed();
        else
            endLink(QStringLiteral("the bridge did not end the call within %1 s")
                        .arg(seconds(m_timeouts.call)));
    });
    connect(&m_killTimer, &QTimer::timeout, &m_process, &QProcess::kill);

    // Wine's own messages and the library's go to the card's standard error as they come; the
    // last of them are kept for the player, in case the bridge ends before it answers.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &BridgedLibrary::readFrames);
    connect(&m_process, &QProcess::readyReadStandardError, this, &BridgedLibrary::passOnErrors);
    connect(&m_process, &QProcess::finished, this, &BridgedLibrary::bridgeFinished);
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            endLink(QStringLiteral("cannot start %1: %2").arg(m_program, m_process.errorString()));
    });
#if defined(Q_OS_UNIX)
    m_process.setChildProcessModifier([] {
#if defined(Q_OS_LINUX)
        // The bridge may write a whole chat ahead of the card's reads rather than wait at every
        // 64 KiB that a pipe holds by default. Where the system refuses, the pipe stays as it
        // was.
        fcntl(STDOUT_FILENO, F_SETPIPE_SZ, kPipeBytes);
#endif
        // A session of its own, so that what ends the card's process group (Ctrl+C, a hang-up,
        // a kill of the group) reaches the card alone, which then closes the link through the
        // bridge. A session rather than a group: a group of its own would still be a background
        // job of the card's terminal, stopped should anything of Wine read the terminal or set
        // its modes; in a session of its own no job control of the terminal reaches it. Wine
        // needs no controlling terminal: the bridge talks through its pipes, and Wine's lines
        // still reach the card's standard error, a terminal too. (The bridge ends by itself
        // once its input closes, however the card ended: within a second even when the library
        // hangs, and after closing the link where the library still answers, which a
        // parent-death signal would cut short.)
        setsid();
    });
#endif
    QStringList withArea = arguments;
    if (const std::optional<QString> area = m_textArea.make())
        withArea << QStringLiteral("--text-area") << *area;
    m_process.start(program, withArea);
    if (m_phase == Phase::Starting)
        m_startTimer.start();
}

BridgedLibrary::~BridgedLibrary()
{
    // Nothing the bridge does from now on is for the card.
    m_process.disconnect(this);
    m_phase = Phase::Ended;
    m_events = nullptr;
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(int(kLastWait.count()))) {
        m_process.kill();
        m_process.waitForFinished(int(kLastWait.count()));
    }
    // Its last words still reach standard error.
    passOnErrors();
}

void BridgedLibrary::initDde(std::string_view title, LibraryEvents& events, Returned returned)
{
    m_events = &events;
    if (m_untold)
        events.linkFailed({toU16String(*std::exchange(m_untold, std::nullopt))});
    titleCall(Kind::InitDde, Function::InitDde, title, std::move(returned));
}

void BridgedLibrary::dapiRegister(std::string_view title, Returned returned)
{
    titleCall(Kind::DapiRegister, Function::DapiRegister, title, std::move(returned));
}

void BridgedLibrary::dapiGetAllText(std::string_view title, Returned returned)
{
    titleCall(Kind::DapiGetAllText, Function::DapiGetAllText, title, std::move(returned));
}

void BridgedLibrary::dapiCommunicate(std::string_view title, std::int32_t number,
                                     std::string target, std::string text,
                                     CommunicateReturned returned)
{
    Frame request{Kind::DapiCommunicate, {number}, {std::string(title), target, text}};
    call(std::move(request), Function::DapiCommunicate,
         [returned = std::move(returned), target = std::move(target),
          text = std::move(text)](const Frame* end) mutable {
             if (end)
                 returned(end->texts[0], end->texts[1]);
             else
                 returned(std::move(target), std::move(text));
         });
}

void BridgedLibrary::dapiUnregister(std::string_view title, Returned returned)
{
    titleCall(Kind::DapiUnregister, Function::DapiUnregister, title, std::move(returned));
}

void BridgedLibrary::killDde(Returned returned)
{
    call({Kind::KillDde, {}, {}}, Function::KillDde,
         [this, returned = std::move(returned)](const Frame*) {
             // Whatever the library might still call back is no longer for us, and the bridge
             // has nothing left to do.
             m_events = nullptr;
             m_phase = Phase::Ended;
             stopProcess(Stop::AtEndOfInput);
             returned();
         });
}

void BridgedLibrary::abandonCall()
{
    if (!m_call)
        return;
    m_phase = Phase::Ended;
    fail(QStringLiteral("the card is ending; the call under way was given up"));
    stopProcess(Stop::AtEndOfInput);
    finishCall(nullptr);
}

void BridgedLibrary::titleCall(Kind kind, Function function, std::string_view title,
                               Returned returned)
{
    call({kind, {}, {std::string(title)}}, function,
         [returned = std::move(returned)](const Frame*) { returned(); });
}

void BridgedLibrary::call(Frame request, Function function, Ended ended)
{
    // One call at a time: the library takes no call from inside one of its callbacks, and the
    // card makes none before the last has returned.
    if (m_call) {
        ended(nullptr);
        return;
    }
    m_call = Call{std::move(request), function, std::move(ended)};
    if (m_phase != Phase::Starting)
        send();
}

void BridgedLibrary::send()
{
    if (m_phase != Phase::Linked || !(m_functions & wire::functionBit(m_call->function))) {
        finishCall(nullptr);
        return;
    }
    std::string out;
    if (!wire::encodeFrame(m_call->request, out)) {
        qCWarning(lcLink,
                  "HGS_Player: a text for %s is longer than the chat bridge takes (%u bytes); not "
                  "sent",
                  kFunctionNames[unsigned(m_call->function)], unsigned(wire::kMaxTextBytes));
        finishCall(nullptr);
        return;
    }
    m_call->request.texts.clear();
    // What the bridge has sent and the card not read yet came before this request.
    m_requestFrom = m_takenBytes + std::uint64_t(m_process.bytesAvailable());
    m_process.write(out.data(), qint64(out.size()));
    m_requestRuns = true;
    m_silenceTimer.start();
    m_callTimer.start();
}

void BridgedLibrary::finishCall(const Frame* end)
{
    m_silenceTimer.stop();
    m_callTimer.stop();
    m_requestRuns = false;
    if (!m_call)
        return;
    // The caller may make the next call from inside `ended`.
    Ended ended = std::exchange(m_call->ended, {});
    m_call.reset();
    ended(end);
}

void BridgedLibrary::readFrames()
{
    if (m_phase == Phase::Ended)
        return;
    // Straight from the process's buffer into the reader's, where a chat text stays until the
    // card has taken it.
    if (const qint64 available = m_process.bytesAvailable(); available > 0) {
        char* into = m_reader.space(std::size_t(available));
        const qint64 got = m_process.read(into, available);
        const std::size_t taken = got > 0 ? std::size_t(got) : 0;
        m_reader.commit(taken);
        m_takenBytes += taken;
        // A long frame that is still coming counts as an answer too.
        if (m_requestRuns && taken > 0)
            m_silenceTimer.start();
    }
    wire::FrameView frame;
    while (m_phase != Phase::Ended) {
        const std::uint64_t at = m_takenBytes - m_reader.pending();
        switch (m_reader.next(frame)) {
        case wire::FrameReader::Result::NeedMore:
            return;
        case wire::FrameReader::Result::Malformed:
            endLink(QStringLiteral("malformed frame from the bridge: %1")
                        .arg(QString::fromStdString(m_reader.error())));
            return;
        case wire::FrameReader::Result::Frame:
            handle(frame, at);
            break;
        }
    }
}

void BridgedLibrary::handle(const wire::FrameView& frame, std::uint64_t at)
{
    if (frame.kind == Kind::Hello) {
        if (m_phase != Phase::Starting)
            endLink(QStringLiteral("the bridge said hello twice"));
        else
            takeHello(frame);
        return;
    }
    if (m_phase == Phase::Starting) {
        endLink(QStringLiteral("the bridge did not begin with its hello"));
        return;
    }
    // Frames sent before the request went out belong between calls, even when the caller has
    // made the next call meanwhile.
    const bool ofRequest = m_requestRuns && at >= m_requestFrom;
    if (ofRequest)
        m_silenceTimer.start();
    if (isEnd(frame.kind)) {
        if (!ofRequest)
            endLink(QStringLiteral("the bridge ended a call that was not made"));
        else
            takeEnd(frame);
        return;
    }
    if (frame.kind == Kind::Status || frame.kind == Kind::Ignored || frame.kind == Kind::Text) {
        deliver(frame);
        return;
    }
    if (frame.kind == Kind::TextInArea) {
        // Only the texts of the running request lie there; a later one may have taken their
        // place.
        if (!ofRequest)
            endLink(QStringLiteral("the bridge put a text in the shared area between calls"));
        else
            deliverFromArea(frame);
        return;
    }
    endLink(QStringLiteral("the bridge sent a request (kind %1)").arg(unsigned(frame.kind)));
}

void BridgedLibrary::takeHello(const wire::FrameView& hello)
{
    m_startTimer.stop();
    m_saidHello = true;
    const std::int32_t version = hello.numbers[0];
    if (version != wire::kWireVersion) {
        endLink(QStringLiteral("the bridge speaks version %1 of the wire, the card %2")
                    .arg(version)
                    .arg(wire::kWireVersion));
        return;
    }
    m_functions = hello.numbers[1] & wire::kAllFunctions;
    // The bridge has the area's file open now, or does not use it: either way its name goes.
    m_textArea.take(hello.numbers[2]);
    const QString library =
        QString::fromUtf8(hello.texts[0].data(), qsizetype(hello.texts[0].size()));
    if (m_functions == 0) {
        // Nothing to call: as with a library that is not there.
        m_phase = Phase::Ended;
        fail(QStringLiteral("chat library through the bridge: %1; the card runs without a chat "
                            "link")
                 .arg(library));
        stopProcess(Stop::AtEndOfInput);
        finishCall(nullptr);
        return;
    }
    if (m_functions != wire::kAllFunctions) {
        std::vector<std::u16string> missing;
        for (unsigned i = 0; i < wire::kFunctionCount; ++i) {
            if (!(m_functions & wire::functionBit(Function(i))))
                missing.push_back(toU16String(QString::fromLatin1(kFunctionNames[i])));
        }
        // The card works on without them; the player is told, as for a library in the card.
        fail(toQString(lacksFunctionsLine(toU16String(library), missing)));
    } else if (m_library == Library::Searched) {
        qCWarning(lcLink).noquote()
            << QStringLiteral(
                   "HGS_Player: the chat bridge found \"wadapi\" by searching and loaded %1")
                   .arg(library);
    }
    m_phase = Phase::Linked;
    if (m_call)
        send();
}

void BridgedLibrary::takeEnd(const wire::FrameView& end)
{
    const Kind expected =
        m_call->request.kind == Kind::DapiCommunicate ? Kind::CommunicateEnd : Kind::CallEnd;
    if (end.kind != expected) {
        endLink(QStringLiteral("the bridge ended a %1 call with the wrong kind of frame")
                    .arg(QLatin1String(kFunctionNames[unsigned(m_call->function)])));
        return;
    }
    const Frame copied = end.toFrame();
    finishCall(&copied);
}

void BridgedLibrary::deliver(const wire::FrameView& callback)
{
    if (!m_events)
        return;
    switch (callback.kind) {
    case Kind::Status:
        m_events->statusReported(callback.texts[0]);
        break;
    case Kind::Ignored:
        m_events->ignoredReported(callback.texts[0], callback.numbers[0], callback.texts[1]);
        break;
    case Kind::Text:
        m_events->textDelivered(callback.texts[0]);
        break;
    default:
        break;
    }
}

void BridgedLibrary::deliverFromArea(const wire::FrameView& frame)
{
    const qint64 offset = frame.numbers[0];
    const qint64 size = frame.numbers[1];
    const std::optional<QByteArrayView> text = m_textArea.text(offset, size);
    if (!text) {
        endLink(QStringLiteral("the bridge placed a text of %1 bytes at %2, outside the %3 bytes "
                               "of the shared area")
                    .arg(size)
                    .arg(offset)
                    .arg(m_textArea.usedBytes()));
        return;
    }
    // The mapped bytes themselves go on: the receiver copies what it keeps.
    if (m_events)
        m_events->textDelivered(toStringView(*text));
}

void BridgedLibrary::passOnErrors()
{
    const QByteArray piece = m_process.readAllStandardError();
    if (piece.isEmpty())
        return;
    std::fwrite(piece.constData(), 1, std::size_t(piece.size()), stderr);
    std::fflush(stderr);
    m_errorLines.take(piece);
}

void BridgedLibrary::bridgeFinished()
{
    m_killTimer.stop();
    passOnErrors();
    if (m_phase == Phase::Ended)
        return;
    // Callbacks it sent before it went are still the library's.
    readFrames();
    if (m_phase == Phase::Ended)
        return;
    endLink((m_call ? QStringLiteral("the bridge exited (exit code %1) before it answered")
                    : QStringLiteral("the bridge exited (exit code %1)"))
                .arg(m_process.exitCode()));
}

void BridgedLibrary::answerMissed()
{
    endLink(
        QStringLiteral("the bridge did not answer within %1 s").arg(seconds(m_timeouts.answer)));
}

void BridgedLibrary::fail(const QString& line)
{
    qCWarning(lcLink).noquote() << QStringLiteral("HGS_Player: ") + line;
    if (m_events)
        m_events->linkFailed({toU16String(line)});
    else
        m_untold = line;
}

void BridgedLibrary::endLink(const QString& why)
{
    if (m_phase == Phase::Ended)
        return;
    m_phase = Phase::Ended;
    passOnErrors();
    QString line =
        QStringLiteral("chat bridge ended: %1; the card runs without a chat link").arg(why);
    // What the bridge, or Wine before it, last said is often the only hint of the cause.
    if (const QStringList said = m_errorLines.lines(); !said.isEmpty())
        line += QStringLiteral(". Its last lines on standard error:\n") + said.join(u'\n');
    fail(line);
    // A bridge that broke the wire or stopped answering is not asked twice.
    stopProcess(Stop::Now);
    finishCall(nullptr);
}

void BridgedLibrary::stopProcess(Stop stop)
{
    m_startTimer.stop();
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The bridge ends at the end of its input; one that does not is stopped.
    m_process.closeWriteChannel();
    if (stop == Stop::Now)
        m_process.kill();
    else
        m_killTimer.start();
}

} // namespace hgs
