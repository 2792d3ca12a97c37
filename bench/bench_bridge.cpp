// The chat library through the bridge program under Wine beside the same library loaded into the
// card: one call, a whole Update of a long chat, and the card's first frame against the bridge's
// own start. Runs interleaved in random order with repetitions and prints the ratios of the
// medians. Every call is waited for as the window waits, through the event loop.

#include "bridgedlibrary.h"
#include "card.h"
#include "cardsignals.h"
#include "chatlink.h"
#include "codepage.h"
#include "hgs_playercard.h"
#include "inprocesslibrary.h"
#include "qteventloop.h"
#include "qtstrings.h"
#include "scratchfile.h"
#include "synthchat.h"
#include "wadapilibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kTitle = "HGS_Player";
constexpr int kUpdateLines = 32767;

struct NoEvents final : hgs::LibraryEvents {
    void statusReported(std::string_view) override {}
    void ignoredReported(std::string_view, std::int32_t, std::string_view) override {}
    void textDelivered(std::string_view) override {}
    void linkFailed(const hgs::LinkFault&) override {}
};

// Runs the event loop until `done` holds; at once when it already does, as for a library in
// the process.
template <typename Done> void runUntil(Done done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Makes the call and waits until it has returned.
template <typename Call> void waitFor(Call call)
{
    bool returned = false;
    call([&returned] { returned = true; });
    runUntil([&] { return returned; });
}

// Runs a command of the card, or its opening, until the card is idle again.
template <typename Command> void settle(hgs::CardSignals& news, Command command)
{
    bool idle = false;
    const QMetaObject::Connection connection =
        QObject::connect(&news, &hgs::CardSignals::idle, [&idle] { idle = true; });
    command();
    runUntil([&] { return idle; });
    QObject::disconnect(connection);
}

QString g_wine;
QString g_chatLog; // the long chat, as the replaying room reads it

bool bridgeSkipped(benchmark::State& state)
{
    if (g_wine.isEmpty() || !QFileInfo::exists(QStringLiteral(HGS_BRIDGE_PROGRAM))) {
        state.SkipWithError("wine or the cross-built bridge is missing");
        return true;
    }
    return false;
}

std::unique_ptr<hgs::BridgedLibrary> startBridge(const char* library = HGS_WINDOWS_ROOM)
{
    return std::make_unique<hgs::BridgedLibrary>(
        g_wine, QStringList{QStringLiteral(HGS_BRIDGE_PROGRAM), QStringLiteral("--library"),
                            QString::fromUtf8(library)});
}

hgs::WadapiLibrary& nativeRoom()
{
    static hgs::WadapiLibrary library(QStringLiteral(HGS_NATIVE_ROOM));
    return library;
}

hgs::WadapiLibrary& nativeMemory()
{
    static hgs::WadapiLibrary library(QStringLiteral(HGS_NATIVE_MEMORY));
    return library;
}

// The long chat by its Unix path, or on drive Z: for a Windows library.
QByteArray chatPath(bool windows)
{
    const QString path =
        windows ? QStringLiteral("Z:") + QString(g_chatLog).replace(u'/', u'\\') : g_chatLog;
    return path.toLocal8Bit();
}

// The room replays the long chat, reading its file at every fetch.
void replayChat(bool windows)
{
    qputenv("WADAPI_REPLAY", chatPath(windows));
}

// The benchmark's library holds the long chat in memory.
void memoryChat(bool windows)
{
    qputenv("MEMORY_WADAPI_CHAT", chatPath(windows));
}

void roomOnly()
{
    qunsetenv("WADAPI_REPLAY");
}

// One call that does little in the library: its cost is the way there and back.
void runCall(benchmark::State& state, hgs::ChatLibrary& bridge)
{
    NoEvents events;
    waitFor([&](auto returned) { bridge.initDde(kTitle, events, returned); });
    for (auto _ : state)
        waitFor([&](auto returned) { bridge.dapiRegister(kTitle, returned); });
    waitFor([&](auto returned) { bridge.killDde(returned); });
}

void BM_CallInProcess(benchmark::State& state)
{
    roomOnly();
    hgs::InProcessLibrary bridge(nativeRoom().functions());
    runCall(state, bridge);
}

void BM_CallThroughBridge(benchmark::State& state)
{
    if (bridgeSkipped(state))
        return;
    roomOnly();
    auto bridge = startBridge();
    runCall(state, *bridge);
}

// A whole Update: the fetch of the long chat and the card's scan of it, host and name known.
void runUpdate(benchmark::State& state, hgs::ChatLibrary& bridge)
{
    hgs::QtEventLoop loop;
    hgs::ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
    hgs::PosixScratchFile scratch(QStringLiteral("temp.tmp"));
    hgs::CardSignals news;
    hgs::Card card(link, loop, scratch, news.observer());
    // The player closes each message at once (the first scans find the host).
    QObject::connect(
        &news, &hgs::CardSignals::messageForPlayer, &news, [&card] { card.messageClosed(); },
        Qt::QueuedConnection);
    settle(news, [&] { card.open(); });
    settle(news, [&] { card.update(); });
    settle(news, [&] { card.update(); });
    const auto close = [&] {
        bool ended = false;
        QObject::connect(&news, &hgs::CardSignals::ended, [&ended] { ended = true; });
        card.end();
        runUntil([&] { return ended; });
    };
    if (hgs::toQString(card.state().playerName) != QLatin1String(hgs::bench::kPlayer)) {
        state.SkipWithError("the scan did not learn the player's name");
        close();
        return;
    }
    for (auto _ : state)
        settle(news, [&] { card.update(); });
    state.counters["lines"] = double(card.state().chatLines.count());
    close();
}

// The library delivers the chat from memory on both sides, so that the difference is the
// bridge's.
void BM_UpdateInProcess(benchmark::State& state)
{
    memoryChat(false);
    hgs::InProcessLibrary bridge(nativeMemory().functions());
    runUpdate(state, bridge);
}

void BM_UpdateThroughBridge(benchmark::State& state)
{
    if (bridgeSkipped(state))
        return;
    memoryChat(true);
    auto bridge = startBridge(HGS_WINDOWS_MEMORY);
    runUpdate(state, *bridge);
}

// The built-in room replaying the chat from its file, each fetch a read of the file: the Windows
// room reads it through Wine.
void BM_UpdateReplayInProcess(benchmark::State& state)
{
    replayChat(false);
    hgs::InProcessLibrary bridge(nativeRoom().functions());
    runUpdate(state, bridge);
}

void BM_UpdateReplayThroughBridge(benchmark::State& state)
{
    if (bridgeSkipped(state))
        return;
    replayChat(true);
    auto bridge = startBridge();
    runUpdate(state, *bridge);
}

// The fetch alone, without the scan: the part of an Update that the bridge changes.
void runFetch(benchmark::State& state, hgs::ChatLibrary& bridge)
{
    struct Sizes final : hgs::LibraryEvents {
        void statusReported(std::string_view) override {}
        void ignoredReported(std::string_view, std::int32_t, std::string_view) override {}
        void textDelivered(std::string_view text) override { bytes = std::int64_t(text.size()); }
        void linkFailed(const hgs::LinkFault&) override {}
        std::int64_t bytes = 0;
    } events;
    waitFor([&](auto returned) { bridge.initDde(kTitle, events, returned); });
    waitFor([&](auto returned) { bridge.dapiRegister(kTitle, returned); });
    for (auto _ : state)
        waitFor([&](auto returned) { bridge.dapiGetAllText(kTitle, returned); });
    state.SetBytesProcessed(state.iterations() * events.bytes);
    waitFor([&](auto returned) { bridge.dapiUnregister(kTitle, returned); });
    waitFor([&](auto returned) { bridge.killDde(returned); });
}

void BM_FetchInProcess(benchmark::State& state)
{
    memoryChat(false);
    hgs::InProcessLibrary bridge(nativeMemory().functions());
    runFetch(state, bridge);
}

void BM_FetchThroughBridge(benchmark::State& state)
{
    if (bridgeSkipped(state))
        return;
    memoryChat(true);
    auto bridge = startBridge(HGS_WINDOWS_MEMORY);
    runFetch(state, *bridge);
}

// Waits for the window's first paint.
class FirstPaint final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return false;
    }
    bool painted = false;
};

// From nothing to the card's first frame, as main makes it: the link, the window, its load, its
// show, and the event loop until the first paint. The card then closes.
template <typename MakeBridge> void runFirstFrame(benchmark::State& state, MakeBridge make)
{
    roomOnly();
    for (auto _ : state) {
        auto bridge = make();
        hgs::QtEventLoop loop;
        hgs::ChatLink link(*bridge, loop, hgs::codepage::ansiCodePage());
        auto window = std::make_unique<hgs::HGS_PlayerCard>(link);
        FirstPaint paint;
        window->installEventFilter(&paint);
        window->load();
        window->show();
        while (!paint.painted)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        state.PauseTiming();
        window->close();
        window.reset();
        bridge.reset();
        state.ResumeTiming();
    }
}

void BM_FirstFrameInProcess(benchmark::State& state)
{
    runFirstFrame(state,
                  [] { return std::make_unique<hgs::InProcessLibrary>(nativeRoom().functions()); });
}

void BM_FirstFrameThroughBridge(benchmark::State& state)
{
    if (bridgeSkipped(state))
        return;
    runFirstFrame(state, [] { return startBridge(); });
}

void stopWineserver()
{
    QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-k")});
    QProcess::execute(QStringLiteral("wineserver"), {QStringLiteral("-w")});
}

// The bridge's own start: from nothing until the library is open and registered.
void runBridgeStart(benchmark::State& state, bool cold)
{
    roomOnly();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            stopWineserver();
            state.ResumeTiming();
        }
        NoEvents events;
        auto bridge = startBridge();
        waitFor([&](auto returned) { bridge->initDde(kTitle, events, returned); });
        waitFor([&](auto returned) { bridge->dapiRegister(kTitle, returned); });
        state.PauseTiming();
        waitFor([&](auto returned) { bridge->killDde(returned); });
        bridge.reset();
        state.ResumeTiming();
    }
}

void BM_BridgeStartWarm(benchmark::State& state)
{
    if (!bridgeSkipped(state))
        runBridgeStart(state, false);
}

void BM_BridgeStartCold(benchmark::State& state)
{
    if (!bridgeSkipped(state))
        runBridgeStart(state, true);
}

BENCHMARK(BM_CallInProcess)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CallThroughBridge)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdateInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateThroughBridge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateReplayInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdateReplayThroughBridge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchInProcess)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FetchThroughBridge)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstFrameInProcess)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FirstFrameThroughBridge)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BridgeStartWarm)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_BridgeStartCold)->Unit(benchmark::kMillisecond)->Iterations(1);

// Keeps the median of each benchmark's repetitions (or its one run) for the ratios.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            const double seconds = run.GetAdjustedRealTime() / unitsPerSecond(run.time_unit);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = seconds;
            else if (run.run_type == Run::RT_Iteration && !medians.count(name))
                singles[name] = seconds;
        }
    }

    void printRatios() const
    {
        const auto median = [&](const std::string& name) {
            const auto found = medians.find(name);
            if (found != medians.end())
                return found->second;
            const auto single = singles.find(name);
            return single == singles.end() ? 0.0 : single->second;
        };
        const double callIn = median("BM_CallInProcess");
        const double callBridge = median("BM_CallThroughBridge");
        const double updateIn = median("BM_UpdateInProcess");
        const double updateBridge = median("BM_UpdateThroughBridge");
        const double frameIn = median("BM_FirstFrameInProcess");
        const double frameBridge = median("BM_FirstFrameThroughBridge");
        const double startWarm = median("BM_BridgeStartWarm");
        const double startCold = median("BM_BridgeStartCold");
        std::printf("\nmedians of the repetitions\n");
        if (callIn > 0 && callBridge > 0)
            std::printf("one call:      %8.1f us through the bridge, %8.3f us in-process: overhead "
                        "%.1f us (target < 100 us), ratio %.0f\n",
                        callBridge * 1e6, callIn * 1e6, (callBridge - callIn) * 1e6,
                        callBridge / callIn);
        if (updateIn > 0 && updateBridge > 0)
            std::printf("Update %d lines: %7.2f ms through the bridge, %7.2f ms in-process: ratio "
                        "%.2f (target <= 1.5)\n",
                        kUpdateLines, updateBridge * 1e3, updateIn * 1e3, updateBridge / updateIn);
        const double replayIn = median("BM_UpdateReplayInProcess");
        const double replayBridge = median("BM_UpdateReplayThroughBridge");
        if (replayIn > 0 && replayBridge > 0)
            std::printf("the same with the replaying room: %.2f ms through the bridge, %.2f ms "
                        "in-process: ratio %.2f\n",
                        replayBridge * 1e3, replayIn * 1e3, replayBridge / replayIn);
        const double fetchIn = median("BM_FetchInProcess");
        const double fetchBridge = median("BM_FetchThroughBridge");
        if (fetchIn > 0 && fetchBridge > 0)
            std::printf("of which the fetch: %5.2f ms through the bridge, %7.2f ms in-process: the "
                        "bridge adds %.2f ms\n",
                        fetchBridge * 1e3, fetchIn * 1e3, (fetchBridge - fetchIn) * 1e3);
        if (frameIn > 0 && frameBridge > 0 && startWarm > 0)
            std::printf("first frame:   %7.1f ms through the bridge, %7.1f ms in-process: delay "
                        "%.1f ms against the bridge's warm start of %.1f ms, ratio %.2f (target "
                        "<= 1)\n",
                        frameBridge * 1e3, frameIn * 1e3, (frameBridge - frameIn) * 1e3,
                        startWarm * 1e3, (frameBridge - frameIn) / startWarm);
        if (startCold > 0)
            std::printf("bridge start:  %7.1f ms warm, %7.1f ms cold (no wineserver running)\n",
                        startWarm * 1e3, startCold * 1e3);
    }

private:
    static double unitsPerSecond(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kNanosecond:
            return 1e9;
        case benchmark::kMicrosecond:
            return 1e6;
        case benchmark::kMillisecond:
            return 1e3;
        case benchmark::kSecond:
            break;
        }
        return 1;
    }

    std::map<std::string, double> medians;
    std::map<std::string, double> singles;
};

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The scratch file and the long chat in a folder of their own.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    g_chatLog = folder.filePath(QStringLiteral("chat.txt"));
    {
        QFile chat(g_chatLog);
        chat.open(QIODevice::WriteOnly);
        chat.write(hgs::bench::syntheticChat(kUpdateLines));
    }
    qputenv("WADAPI_PLAYER", hgs::bench::kPlayer);
    qputenv("WADAPI_HOST", hgs::bench::kHost);
    g_wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    // A prefix of the benchmark's own unless one is named; Wine's messages are not measured.
    if (!qEnvironmentVariableIsSet("WINEPREFIX"))
        qputenv("WINEPREFIX",
                QDir(QStringLiteral(HGS_BENCH_WINEPREFIX)).absolutePath().toLocal8Bit());
    qputenv("WINEDEBUG", "-all");
    qputenv("WINEARCH", "win32");
    qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=");

    // A first start makes the prefix when it is new; no benchmark should pay for that.
    if (!g_wine.isEmpty() && QFileInfo::exists(QStringLiteral(HGS_BRIDGE_PROGRAM))) {
        NoEvents events;
        auto bridge = startBridge();
        waitFor([&](auto returned) { bridge->initDde(kTitle, events, returned); });
        waitFor([&](auto returned) { bridge->killDde(returned); });
    }

    // Interleaved in random order, several times over, so that the machine's noise falls on
    // both sides of each ratio alike; the medians are compared.
    std::vector<char*> arguments(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=5";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    std::string minTime = "--benchmark_min_time=0.2";
    arguments.insert(arguments.begin() + 1,
                     {repetitions.data(), interleaving.data(), minTime.data()});
    int count = int(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    stopWineserver();
    return 0;
}
