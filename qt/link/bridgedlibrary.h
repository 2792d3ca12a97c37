#pragma once
// The chat library reached through the bridge program, a process of its own that loads the
// library and relays its calls and callbacks over its standard input and output. Nothing here
// waits on the calling thread: a call writes its request and returns, the bridge's frames are
// read from the event loop as they come, and the call's end frame says that the call has
// returned. Callbacks reach LibraryEvents as they arrive: between a request and its end they
// belong to that call, otherwise they come between calls.

#include "chatlibrary.h"
#include "lastlines.h"
#include "sharedtextarea.h"
#include "wirecodec.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

namespace hgs {

class BridgedLibrary final : public QObject, public ChatLibrary {
    Q_OBJECT

public:
    struct Timeouts {
        // From the start until the bridge says which library it loaded: a first start of Wine
        // may set up its prefix first.
        std::chrono::milliseconds start{30'000};
        // While a request runs, the longest the bridge may stay silent; any frame it sends
        // (a callback too) counts as an answer and starts the wait anew.
        std::chrono::milliseconds answer{10'000};
        // The longest one request may run however busily the bridge talks meanwhile: more than
        // any fetch of the largest text the wire takes.
        std::chrono::milliseconds call{60'000};
    };

    // Whether the bridge was told which library to load, or searches for "wadapi" itself.
    enum class Library { Named, Searched };

    // Starts `program` with `arguments` (no shell) at once, so that its start overlaps the
    // card's own; a call made before the bridge has said hello waits for it. The text area that
    // the bridge shares with the card is named to it as two more arguments, --text-area and the
    // file's path. A library that the bridge found by searching is named in one line, so that a
    // player who meant to reach the real chat knows at once which one it is.
    BridgedLibrary(const QString& program, const QStringList& arguments, Timeouts timeouts,
                   Library library = Library::Named);
    BridgedLibrary(const QString& program, const QStringList& arguments)
        : BridgedLibrary(program, arguments, Timeouts{})
    {}
    // Ends the bridge if it still runs: it is asked to stop, and killed when it has not within
    // half a second. A call under way then never returns.
    ~BridgedLibrary() override;

    // A call made while another has not returned yet is a fault of the caller: it returns at
    // once and is not made. So is one made on a link that has ended, or of a function that the
    // library lacks.
    void initDde(std::string_view title, LibraryEvents& events, Returned returned) override;
    void dapiRegister(std::string_view title, Returned returned) override;
    void dapiGetAllText(std::string_view title, Returned returned) override;
    void dapiCommunicate(std::string_view title, std::int32_t number, std::string target,
                         std::string text, CommunicateReturned returned) override;
    void dapiUnregister(std::string_view title, Returned returned) override;
    void killDde(Returned returned) override;
    // Ends the link when a call is under way, and that call returns; else does nothing.
    void abandonCall() override;

    // False once the link has ended: the bridge failed, or the library could not be loaded.
    bool isLinked() const { return m_phase != Phase::Ended; }
    // Whether the bridge took the shared text area for long texts.
    bool usesTextArea() const { return m_textArea.usedBytes() > 0; }
    // The bridge's process id while it runs, else 0.
    qint64 processId() const { return m_process.processId(); }
    // Whether the bridge has said hello: it started, and named the library it loaded.
    bool saidHello() const { return m_saidHello; }
    // The last lines that the bridge (or Wine, which runs it) wrote on its standard error.
    QStringList lastErrorLines() const { return m_errorLines.lines(); }

private:
    enum class Phase { Starting, Linked, Ended };
    enum class Stop { AtEndOfInput, Now };
    // How long a bridge has to end by itself once its input is closed before it is killed.
    static constexpr std::chrono::milliseconds kStopWait{1000};
    // The same when the card ends: its destructor waits for the bridge, so for less.
    static constexpr std::chrono::milliseconds kLastWait{500};

    // Takes the call's end frame, or nothing when the call returns without one.
    using Ended = std::function<void(const wire::Frame* end)>;
    struct Call {
        wire::Frame request;
        wire::Function function;
        Ended ended;
    };

    void titleCall(wire::Kind kind, wire::Function function, std::string_view title,
                   Returned returned);
    void call(wire::Frame request, wire::Function function, Ended ended);
    // Sends the call that waits, once the bridge has said hello.
    void send();
    // The call under way returns, with its end frame when it has one.
    void finishCall(const wire::Frame* end);
    // Takes whatever the bridge has sent, and handles its frames in turn.
    void readFrames();
    // `at` is where the frame starts among all the bytes that the bridge has sent.
    void handle(const wire::FrameView& frame, std::uint64_t at);
    void takeHello(const wire::FrameView& hello);
    void takeEnd(const wire::FrameView& end);
    void deliver(const wire::FrameView& callback);
    void deliverFromArea(const wire::FrameView& frame);
    // Hands on what the bridge wrote on its standard error, and keeps its last lines.
    void passOnErrors();
    void bridgeFinished();
    void answerMissed();
    // Says `line` (after the application title) and tells it to the events, or keeps it for
    // them until initDde when they are not there yet.
    void fail(const QString& line);
    void endLink(const QString& why);
    void stopProcess(Stop stop);

    QProcess m_process;
    QString m_program;
    Timeouts m_timeouts;
    Library m_library;
    wire::FrameReader m_reader;
    // All the bytes taken from the bridge so far.
    std::uint64_t m_takenBytes = 0;
    Phase m_phase = Phase::Starting;
    bool m_saidHello = false;
    LibraryEvents* m_events = nullptr;
    // A fault that came before there were events to tell.
    std::optional<QString> m_untold;
    std::int32_t m_functions = 0;
    SharedTextArea m_textArea;
    LastLines m_errorLines;
    // The call made and not yet returned: waiting for the hello, or its request sent.
    std::optional<Call> m_call;
    bool m_requestRuns = false;
    // Frames that start before this place were sent before the running request was.
    std::uint64_t m_requestFrom = 0;
    QTimer m_startTimer;
    // Restarted by every frame, and every piece of one, while a request runs.
    QTimer m_silenceTimer;
    QTimer m_callTimer;
    QTimer m_killTimer;
};

} // namespace hgs
