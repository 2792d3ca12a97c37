#pragma once
// The chat library reached through the bridge program, a process of its own that loads the
// library and relays its calls and callbacks over its standard input and output. Callbacks reach
// BridgeEvents on this thread: nested inside the call that they belong to, and between calls as
// they arrive, from the event loop.

#include "chatbridge.h"
#include "wirecodec.h"

#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryFile>
#include <chrono>
#include <optional>

namespace hgs {

class ProcessBridge final : public QObject, public ChatBridge {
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
    // card's own; the first call waits for it. The text area that the bridge shares with the
    // card is named to it as two more arguments, --text-area and the file's path.
    // A library that the bridge found by searching is named in one line, so that a player who
    // meant to reach the real chat knows at once which one it is.
    ProcessBridge(const QString& program, const QStringList& arguments, Timeouts timeouts,
                  Library library = Library::Named);
    ProcessBridge(const QString& program, const QStringList& arguments)
        : ProcessBridge(program, arguments, Timeouts{})
    {}
    // Ends the bridge if it still runs: it is asked to stop, and killed when it does not.
    ~ProcessBridge() override;

    void initDde(const QByteArray& title, BridgeEvents& events) override;
    void dapiRegister(const QByteArray& title) override;
    void dapiGetAllText(const QByteArray& title) override;
    void dapiCommunicate(const QByteArray& title, std::int32_t number, QByteArray& target,
                         QByteArray& text) override;
    void dapiUnregister(const QByteArray& title) override;
    void killDde() override;

    // False once the link has ended: the bridge failed, or the library could not be loaded.
    bool isLinked() const { return m_phase != Phase::Ended; }
    // Whether the bridge took the shared text area for long texts.
    bool usesTextArea() const { return m_areaBytes > 0; }
    // The bridge's process id while it runs, else 0.
    qint64 processId() const { return m_process.processId(); }

private:
    enum class Phase { Starting, Linked, Ended };
    enum class Stop { AtEndOfInput, Now };
    // How long a bridge has to end by itself once its input is closed, and to be gone once
    // killed.
    static constexpr std::chrono::milliseconds kStopWait{2000};

    bool awaitHello();
    // Sends one request and reads until its end, handing the callbacks on as they come. Nothing
    // when the link has ended or ends meanwhile.
    std::optional<wire::Frame> call(wire::Frame request, wire::Function function);
    void titleCall(wire::Kind kind, wire::Function function, const QByteArray& title);
    // Takes whatever the bridge has sent; returns false when the link ended on it.
    bool readFrames();
    bool handle(const wire::FrameView& frame);
    bool takeHello(const wire::FrameView& hello);
    void deliver(const wire::FrameView& callback);
    // Reads until `done` holds, at most `silence` without a byte and `most` in all; false when
    // the link ended.
    template <typename Done>
    bool readUntil(Done done, std::chrono::milliseconds silence, std::chrono::milliseconds most);
    void readBetweenCalls();
    void bridgeFinished();
    // Makes and maps the file of the shared text area; its path as the bridge sees it, or
    // nothing when there is none.
    std::optional<QString> makeTextArea();
    void dropTextArea();
    bool deliverFromArea(const wire::FrameView& frame);
    void endLink(const QString& why);
    void stopProcess(Stop stop);

    QProcess m_process;
    QString m_program;
    Timeouts m_timeouts;
    Library m_library;
    wire::FrameReader m_reader;
    Phase m_phase = Phase::Starting;
    BridgeEvents* m_events = nullptr;
    std::int32_t m_functions = 0;
    // The shared text area while the bridge uses it: its file, unnamed once the bridge has it
    // open, and its bytes.
    QTemporaryFile m_areaFile;
    const uchar* m_area = nullptr;
    qint64 m_areaMapped = 0;
    // What of it the bridge uses.
    qint64 m_areaBytes = 0;
    bool m_inCall = false;
    // A request has gone out and its end has not come yet.
    bool m_requestRuns = false;
    std::optional<wire::Frame> m_end;
};

} // namespace hgs
