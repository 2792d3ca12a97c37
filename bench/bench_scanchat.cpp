// ScanChat on synthetic chats beside its floor, the scratch file's mandatory write and read of
// the same bytes alone. Prints time per scan, bytes per second, and the ratio scan / floor.

#include "card.h"
#include "codepage.h"
#include "fakechatbridge.h"
#include "synthchat.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

const QString kScratch = QStringLiteral("temp.tmp");

class SilentScreen final : public hgs::CardScreen {
public:
    void showMessage(const QString&) override { ++messages; }
    int messages = 0;
};

// The part of a scan that no implementation can skip: steps 2 to 4 and 6 of the capture on
// bytes that are already in the code page.
void scratchFloor(const QByteArray& bytes)
{
    {
        QFile file(kScratch);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write("xxx\r\n");
    }
    QFile::remove(kScratch);
    {
        QFile file(kScratch);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        file.write("\r\n");
    }
    QFile file(kScratch);
    file.open(QIODevice::ReadOnly);
    QByteArray back = file.readAll();
    benchmark::DoNotOptimize(back.data());
}

void BM_Floor(benchmark::State& state)
{
    const QByteArray chat = hgs::bench::syntheticChat(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        scratchFloor(chat);
    state.SetBytesProcessed(state.iterations() * chat.size());
}

// The floor and the one conversion that no scan can skip either: the delivered bytes becoming the
// wide text of worldsawaytext.
void BM_FloorAndDecode(benchmark::State& state)
{
    const QByteArray chat = hgs::bench::syntheticChat(int(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        QString text = hgs::codepage::decode(chat);
        benchmark::DoNotOptimize(text.data());
        scratchFloor(chat);
    }
    state.SetBytesProcessed(state.iterations() * chat.size());
}

void BM_ScanChat(benchmark::State& state)
{
    hgs::testing::FakeChatBridge bridge;
    bridge.chatText = hgs::bench::syntheticChat(int(state.range(0)), int(state.range(1)));
    hgs::ChatLink link(bridge);
    SilentScreen screen;
    hgs::Card card(link, screen, kScratch);
    card.load();
    card.scanChat(); // learns the host; the next scan learns the player's name
    card.scanChat();
    if (card.state().playername != QLatin1String(hgs::bench::kPlayer)) {
        state.SkipWithError("the scan did not learn the player's name");
        return;
    }
    for (auto _ : state)
        card.scanChat();
    state.SetBytesProcessed(state.iterations() * bridge.chatText->size());
    state.counters["lines"] = double(card.state().walist.count());
}

// Lines of natural length, then long lines of the same total size to show that the scan is
// linear in line length too.
void chatSizes(benchmark::internal::Benchmark* b)
{
    for (int lines : {1000, 32767, 100000, 1000000})
        b->Args({lines, 0});
    b->Args({1000, 5000});
}

BENCHMARK(BM_Floor)->Apply(chatSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorAndDecode)->Apply(chatSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanChat)->Apply(chatSizes)->Unit(benchmark::kMillisecond);

// Keeps each run's time so that the ratio can be printed at the end.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            if (times.emplace(run.benchmark_name(), run.GetAdjustedRealTime()).second)
                order.push_back(run.benchmark_name());
        }
    }

    void printRatios() const
    {
        std::printf("\n%-20s %10s %10s %7s %16s %7s %13s\n", "chat (lines/length)", "scan ms",
                    "floor ms", "ratio", "floor+decode ms", "ratio", "scan ns/line");
        for (const std::string& name : order) {
            const double scan = times.at(name);
            if (name.rfind("BM_ScanChat/", 0) != 0)
                continue;
            const std::string size = name.substr(std::string("BM_ScanChat/").size());
            const auto floor = times.find("BM_Floor/" + size);
            if (floor == times.end())
                continue;
            const double lines = std::stod(size.substr(0, size.find('/')));
            const auto decoded = times.find("BM_FloorAndDecode/" + size);
            const double withDecode = decoded == times.end() ? 0 : decoded->second;
            std::printf("%-20s %10.3f %10.3f %7.2f %16.3f %7.2f %13.1f\n", size.c_str(), scan,
                        floor->second, scan / floor->second, withDecode, scan / withDecode,
                        scan * 1e6 / lines);
        }
    }

    std::map<std::string, double> times;
    std::vector<std::string> order;
};

} // namespace

int main(int argc, char** argv)
{
    // The scratch file goes into a folder of its own.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
