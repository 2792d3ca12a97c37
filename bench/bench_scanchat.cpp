// The chat scan on synthetic chats beside its floor: the scratch file's four steps (a marker
// write, a delete, the text written, the text read back) and the split of what comes back into
// lines, on plain system calls into buffers reused from one round to the next. No scan can do
// less. Floor and scan run interleaved in random order, and the ratios printed at the end come
// from the medians of the repetitions.

#include "card.h"
#include "cardsignals.h"
#include "codepage.h"
#include "fakechatlibrary.h"
#include "fakeeventloop.h"
#include "qtstrings.h"
#include "scratchfile.h"
#include "synthchat.h"

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

constexpr char kScratch[] = "temp.tmp";

// The chats are made once per size and shared by the floor and the scan.
const QByteArray& chatOf(const benchmark::State& state)
{
    static std::map<std::tuple<int, int, int>, QByteArray> chats;
    const int lines = int(state.range(0));
    const int lineLength = int(state.range(1));
    const int rollReports = int(state.range(2));
    auto [place, made] = chats.try_emplace({lines, lineLength, rollReports});
    if (made)
        place->second = hgs::bench::syntheticChat(lines, lineLength, rollReports != 0);
    return place->second;
}

bool writeAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Creates the scratch file anew (whatever stood at its name removed) and writes `parts` into it;
// gives the descriptor, or -1. The card's own scratch file does the same.
int createAndWrite(std::initializer_list<QByteArrayView> parts)
{
    ::unlink(kScratch);
    const int fd = ::open(kScratch, O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    for (QByteArrayView part : parts) {
        if (!writeAll(fd, part.data(), size_t(part.size()))) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

// Reads the file back through the descriptor that wrote it, and closes it.
bool readBackAndClose(int fd, QByteArray& into)
{
    struct stat status {};
    bool read = ::fstat(fd, &status) == 0;
    into.resize(read ? qsizetype(status.st_size) : 0);
    for (qsizetype done = 0; read && done < into.size();) {
        const ssize_t got = ::pread(fd, into.data() + done, size_t(into.size() - done), done);
        if (got <= 0)
            read = false;
        else
            done += got;
    }
    return ::close(fd) == 0 && read;
}

struct Span {
    qsizetype offset;
    qsizetype length;
};

// The non-blank lines: a line ends at CR, and a LF right behind it belongs to the line end.
void splitLines(QByteArrayView bytes, std::vector<Span>& lines)
{
    lines.clear();
    const char* const data = bytes.data();
    const qsizetype n = bytes.size();
    const auto keep = [&](qsizetype start, qsizetype end) {
        if (std::any_of(data + start, data + end, [](char c) { return c != ' '; }))
            lines.push_back({start, end - start});
    };
    for (qsizetype start = 0; start < n;) {
        const auto* found =
            static_cast<const char*>(std::memchr(data + start, '\r', size_t(n - start)));
        const qsizetype end = found ? found - data : n;
        keep(start, end);
        start = end + 1;
        if (start < n && data[start] == '\n')
            ++start;
    }
}

void BM_Floor(benchmark::State& state)
{
    const QByteArray& chat = chatOf(state);
    QByteArray readBack;
    std::vector<Span> lines;
    for (auto _ : state) {
        const int marker = createAndWrite({"xxx", "\r\n"});
        if (marker < 0 || ::close(marker) != 0 || ::unlink(kScratch) != 0) {
            state.SkipWithError("the scratch file failed");
            return;
        }
        const int text = createAndWrite({chat, "\r\n"});
        if (text < 0 || !readBackAndClose(text, readBack)) {
            state.SkipWithError("the scratch file failed");
            return;
        }
        splitLines(readBack, lines);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(state.iterations() * chat.size());
    state.counters["lines"] = double(lines.size());
}

void BM_ScanChat(benchmark::State& state)
{
    hgs::testing::FakeChatLibrary bridge;
    bridge.chatText = chatOf(state).toStdString();
    hgs::testing::FakeEventLoop loop;
    hgs::ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
    hgs::PosixScratchFile scratch(QString::fromLatin1(kScratch));
    hgs::CardSignals news;
    hgs::Card card(link, loop, scratch, news.observer());
    // Each message closed at once, as a player who closes every box would.
    int messages = 0;
    QObject::connect(&news, &hgs::CardSignals::messageForPlayer, &news, [&] {
        ++messages;
        card.messageClosed();
    });
    card.open();
    card.update(); // learns the host; the next scan learns the player's name
    card.update();
    if (hgs::toQString(card.state().playerName) != QLatin1String(hgs::bench::kPlayer)) {
        state.SkipWithError("the scan did not learn the player's name");
        return;
    }
    for (auto _ : state)
        card.update();
    if (messages != 1) {
        state.SkipWithError("the scratch file failed");
        return;
    }
    state.SetBytesProcessed(state.iterations() * bridge.chatText->size());
    state.counters["lines"] = double(card.state().chatLines.count());
    state.counters["bytes/line"] = double(bridge.chatText->size()) / double(state.range(0));
}

// Lines of natural length; long lines of the same total size, to show that the scan is linear
// in line length too; and a long chat in which the host has reported no roll yet, so that the
// roll pass searches all of it. Arguments: lines, line length (0: natural), roll reports.
void chatSizes(benchmark::internal::Benchmark* b)
{
    for (int lines : {1000, 32767, 100000, 1000000})
        b->Args({lines, 0, 1});
    b->Args({1000, 5000, 1});
    b->Args({1000000, 0, 0});
}

BENCHMARK(BM_Floor)->Apply(chatSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanChat)->Apply(chatSizes)->Unit(benchmark::kMillisecond);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Keeps the time of every repetition, so that the ratios can be printed from the medians.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            auto& times = m_times[run.run_name.args];
            (run.run_name.function_name == "BM_ScanChat" ? times.scan : times.floor)
                .push_back(run.GetAdjustedRealTime());
        }
    }

    void printRatios() const
    {
        std::printf("\nMedians of the repetitions, in ms:\n%-14s %5s %10s %10s %7s %13s\n",
                    "lines/len/rep", "reps", "scan", "floor", "ratio", "scan ns/line");
        // In the order of the arguments' numbers, not of their texts.
        std::vector<std::pair<std::vector<long>, std::string>> sizes;
        for (const auto& entry : m_times) {
            std::vector<long> numbers;
            std::istringstream in(entry.first);
            for (std::string part; std::getline(in, part, '/');)
                numbers.push_back(std::stol(part));
            sizes.emplace_back(numbers, entry.first);
        }
        std::sort(sizes.begin(), sizes.end());
        std::map<std::string, double> perLine;
        std::map<std::string, double> floorPerLine;
        for (const auto& [numbers, size] : sizes) {
            const Times& times = m_times.at(size);
            if (times.scan.empty() || times.floor.empty())
                continue;
            const double scan = median(times.scan);
            const double floor = median(times.floor);
            perLine[size] = scan * 1e6 / double(numbers.front());
            floorPerLine[size] = floor * 1e6 / double(numbers.front());
            std::printf("%-14s %5zu %10.3f %10.3f %7.2f %13.1f\n", size.c_str(),
                        std::min(times.scan.size(), times.floor.size()), scan, floor, scan / floor,
                        perLine[size]);
        }
        // How far from linear the scan is, beside how far the floor itself is.
        const auto growth = [](const std::map<std::string, double>& perLine) {
            const auto small = perLine.find("32767/0/1");
            const auto large = perLine.find("1000000/0/1");
            return small != perLine.end() && large != perLine.end() ? large->second / small->second
                                                                    : 0.0;
        };
        std::printf("time per line at 1,000,000 lines / at 32,767 lines: scan %.2f, floor %.2f\n",
                    growth(perLine), growth(floorPerLine));
    }

private:
    struct Times {
        std::vector<double> scan;
        std::vector<double> floor;
    };
    std::map<std::string, Times> m_times;
};

} // namespace

int main(int argc, char** argv)
{
    // The scratch file goes into a folder of its own.
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    // Floor and scan interleaved and repeated unless told otherwise; a later flag wins.
    std::vector<char*> args{argv[0]};
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    args.push_back(repetitions.data());
    args.push_back(interleaving.data());
    args.insert(args.end(), argv + 1, argv + argc);
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
