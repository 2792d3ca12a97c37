// The bridge program as a process under real Wine, in a prefix of the test's own: the one line it
// gives for each file named as the library, and its end, and Wine's, when the card is killed or
// told to end, its process group signalled or a second signal sent during the end; and the card's
// shared text area, which no end that the card handles leaves behind. Processes are found through
// /proc by the prefix in their environment.

#include "librarychoice.h"
#include "recordedcalls.h"
#include "winetests.h"
#include "wirecodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using hgs::testing::recordedCalls;

constexpr auto kBridgeEnd = 2000ms;
constexpr auto kPrefixEnd = 10000ms;
// A first start of Wine in a new prefix sets up its services first.
constexpr auto kCardStart = 60000ms;

// Running, not merely waiting to be reaped: the card's bridge is reparented when the card dies,
// and whoever adopts it may be slow to reap.
bool isRunning(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const qsizetype name = line.lastIndexOf(')');
    return name >= 0 && line.size() > name + 2 && line[name + 2] != 'Z' && line[name + 2] != 'X';
}

QByteArray procFile(qint64 pid, const char* file)
{
    QFile from(QStringLiteral("/proc/%1/%2").arg(pid).arg(QLatin1String(file)));
    return from.open(QIODevice::ReadOnly) ? from.readAll() : QByteArray();
}

// "status N", or the signal that ended the process.
QByteArray howEnded(const QProcess& process)
{
    return process.exitStatus() == QProcess::NormalExit
               ? "status " + QByteArray::number(process.exitCode())
               : "killed by signal " + QByteArray::number(process.exitCode());
}

// The card's shared text areas in a runtime folder.
QStringList areaFiles(const QString& runtime)
{
    return QDir(runtime).entryList({QStringLiteral("hgs-player-*")}, QDir::Files | QDir::System);
}

// Sends `first` to the card, then `again` every 50 ms until it has ended (at most `most`); a
// signal 0 sends nothing.
bool signalUntilEnded(QProcess& card, int first, int again, std::chrono::milliseconds most)
{
    const auto pid = pid_t(card.processId());
    if (pid <= 0 || kill(pid, first) != 0)
        return false;
    QElapsedTimer clock;
    clock.start();
    while (!card.waitForFinished(50)) {
        if (clock.elapsed() > most.count())
            return false;
        kill(pid, again);
    }
    return true;
}

// Every running process but this one whose environment holds `entry`, e.g. "WINEPREFIX=/x".
QList<qint64> processesWith(const QByteArray& entry)
{
    QList<qint64> found;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& name : names) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number || pid == getpid() || !isRunning(pid))
            continue;
        if (procFile(pid, "environ").split('\0').contains(entry))
            found << pid;
    }
    return found;
}

// Polls until `done`, at most `most`; how long it took, or -1.
qint64 msUntil(const std::function<bool()>& done, std::chrono::milliseconds most)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > most.count())
            return -1;
        QTest::qWait(10);
    }
    return clock.elapsed();
}

// The lines on standard error that neither the card nor Wine wrote.
QList<QByteArray> foreignLines(const QByteArray& text)
{
    static const QRegularExpression known(QStringLiteral(
        "^(HGS_Player: |hgs-player: |wine: |wineserver: |[0-9a-f]{4}:(err|fixme|warn|trace):)"));
    QList<QByteArray> lines;
    for (const QByteArray& line : text.split('\n')) {
        if (!line.isEmpty() && !known.match(QString::fromUtf8(line)).hasMatch())
            lines << line;
    }
    return lines;
}

std::uint16_t le16(const QByteArray& bytes)
{
    return std::uint16_t(std::uint8_t(bytes[0]) | std::uint8_t(bytes[1]) << 8);
}

// The headers of a Windows image with no sections, little-endian fields in hex: machine, the
// optional header's size, the characteristics, the optional header's magic.
QByteArray peHeaders(const char* machine, const char* optionalSize, const char* characteristics,
                     const char* magic)
{
    QByteArray image(64, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    image[60] = 64; // where the PE header starts
    image += QByteArray("PE\0\0", 4);
    image += QByteArray::fromHex(machine);
    image += QByteArray::fromHex("0000"       // sections
                                 "00000000"   // time stamp
                                 "00000000"   // symbol table
                                 "00000000"); // symbols
    image += QByteArray::fromHex(optionalSize);
    image += QByteArray::fromHex(characteristics);
    image += QByteArray::fromHex(magic);
    image += QByteArray(qsizetype(le16(QByteArray::fromHex(optionalSize))) - 2, '\0');
    return image;
}

// Whatever a failed row left running in the prefix goes with it.
class PrefixSweep {
public:
    explicit PrefixSweep(QByteArray entry) : m_entry(std::move(entry)) {}
    ~PrefixSweep()
    {
        if (!QTest::currentTestFailed())
            return;
        for (const qint64 pid : processesWith(m_entry))
            kill(pid_t(pid), SIGKILL);
    }
    PrefixSweep(const PrefixSweep&) = delete;
    PrefixSweep& operator=(const PrefixSweep&) = delete;

private:
    QByteArray m_entry;
};

} // namespace

class BridgeProcessTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lineForTheLibraryFile_data();
    void lineForTheLibraryFile();
    void endsWithTheKilledCard_data();
    void endsWithTheKilledCard();
    void signalToItsGroupReachesTheCardAlone_data();
    void signalToItsGroupReachesTheCardAlone();
    void secondSignalChangesNothing_data();
    void secondSignalChangesNothing();
    void endBeforeHelloLeavesNoArea_data();
    void endBeforeHelloLeavesNoArea();

private:
    // How a row starts the card.
    struct CardStart {
        // The library's call that never returns, if any.
        QString hangIn;
        // What the library reports as the link closes.
        QString closingStatus;
        // A program in Wine's place; Wine itself when empty.
        QString wine;
        // As a shell starts a job: in a process group of its own.
        bool ownGroup = false;
        // The library's call that takes 400 ms, if any.
        QString slowIn;
    };
    // What a started card leaves for its row to read.
    struct CardFiles {
        // The library's calls, the card's standard error (and the bridge's and Wine's).
        QString log;
        QString errors;
        // A session's runtime folder, of this row alone, where the card makes its shared text
        // area.
        QString runtime;
    };

    // Waits for the processes of earlier runs in the prefix to end, so that what a row counts
    // is its own.
    bool awaitQuietPrefix();
    // Starts the real card through the bridge with the echo library, its files the row's own.
    void startCard(QProcess& card, const CardStart& how);
    // Starts the card as startCard() does and waits until it has registered and the call's end
    // has reached it; `bridge` is then its bridge.
    void startRegisteredCard(QProcess& card, const CardStart& how, qint64& bridge);
    // The card's bridge, once it runs under Wine; 0 when there is not exactly one.
    qint64 bridgeProcess() const;
    // What a row's processes (the card's children, Wine's and the stand-in's too) have in their
    // environment.
    QByteArray rowEntry() const { return "XDG_RUNTIME_DIR=" + QFile::encodeName(m_row.runtime); }
    // The lines on the row's standard error that neither the card nor Wine wrote; the card's own.
    QList<QByteArray> foreignErrors() const;
    QList<QByteArray> cardErrors() const;

    QString m_wine;
    QByteArray m_prefixEntry;
    QTemporaryDir m_dir;
    int m_rows = 0;
    CardFiles m_row;
};

void BridgeProcessTest::initTestCase()
{
    if (const char* why = hgs::testing::whyNoWineTests(QStringLiteral(HGS_BRIDGE_PROGRAM)))
        QSKIP(why);
    m_wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    QVERIFY2(qEnvironmentVariableIsSet("WINEPREFIX"), "the tests run in a prefix of their own");
    m_prefixEntry = "WINEPREFIX=" + qgetenv("WINEPREFIX");
    QVERIFY(m_dir.isValid());

    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    };
    write("empty.dll", {});
    write("text.dll", "Not a library, only a few words.\n");
    // No 64-bit cross compiler is needed for what the bridge reads: a DOS header pointing at a
    // PE file header for x86-64 with the DLL flag, and an optional header of the 64-bit kind.
    write("wadapi64.dll", peHeaders("6486", "f000", "2220", "0b02"));
    // The same for 32-bit x86, with no sections behind it: the loader refuses it by itself.
    write("damaged.dll", peHeaders("4c01", "e000", "0221", "0b01"));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("wadapi.dll")));
}

bool BridgeProcessTest::awaitQuietPrefix()
{
    return msUntil([&] { return processesWith(m_prefixEntry).isEmpty(); }, 15s) >= 0;
}

void BridgeProcessTest::startCard(QProcess& card, const CardStart& how)
{
    const int row = ++m_rows;
    m_row.log = m_dir.filePath(QStringLiteral("calls-%1.log").arg(row));
    m_row.errors = m_dir.filePath(QStringLiteral("stderr-%1").arg(row));
    m_row.runtime = m_dir.filePath(QStringLiteral("runtime-%1").arg(row));
    // As a session's runtime folder is; Qt refuses one that others may enter.
    QVERIFY(QDir().mkdir(m_row.runtime));
    QVERIFY(QFile::setPermissions(m_row.runtime,
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_row.runtime);
    // The log does not exist yet: its path as the library sees it is that of its folder's.
    environment.insert(QStringLiteral("ECHO_WADAPI_LOG"),
                       hgs::pathForBridge(m_dir.path()) + u'\\' + QFileInfo(m_row.log).fileName());
    environment.insert(QStringLiteral("ECHO_WADAPI_HANG"), how.hangIn);
    environment.insert(QStringLiteral("ECHO_WADAPI_CLOSING_STATUS"), how.closingStatus);
    environment.insert(QStringLiteral("ECHO_WADAPI_SLOW"), how.slowIn);
    environment.insert(QStringLiteral("ECHO_WADAPI_SLOW_MS"), QStringLiteral("400"));
    card.setProcessEnvironment(environment);
    // A file, not a pipe: what the bridge and Wine write after the card is gone is kept too.
    card.setStandardErrorFile(m_row.errors);
    card.setStandardOutputFile(QProcess::nullDevice());
    if (how.ownGroup)
        card.setChildProcessModifier([] { setpgid(0, 0); });
    QStringList arguments{QStringLiteral("--bridge"), QStringLiteral("--library"),
                          QStringLiteral(HGS_ECHO_LIBRARY)};
    if (!how.wine.isEmpty())
        arguments << QStringLiteral("--wine") << how.wine;
    card.start(QStringLiteral(HGS_CARD_PROGRAM), arguments);
    QVERIFY2(card.waitForStarted(), qPrintable(card.errorString()));
}

void BridgeProcessTest::startRegisteredCard(QProcess& card, const CardStart& how, qint64& bridge)
{
    startCard(card, how);
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(
        msUntil([&] { return recordedCalls(m_row.log).contains("DapiRegister"); }, kCardStart) >= 0,
        "the card did not register");
    QTest::qWait(300);
    bridge = bridgeProcess();
    QVERIFY(bridge != 0);
}

qint64 BridgeProcessTest::bridgeProcess() const
{
    QList<qint64> bridges;
    for (const qint64 pid : processesWith(m_prefixEntry)) {
        if (procFile(pid, "cmdline").contains(hgs::kBridgeProgramName))
            bridges << pid;
    }
    return bridges.size() == 1 ? bridges.front() : 0;
}

QList<QByteArray> BridgeProcessTest::foreignErrors() const
{
    QFile errors(m_row.errors);
    return errors.open(QIODevice::ReadOnly) ? foreignLines(errors.readAll())
                                            : QList<QByteArray>{"(no standard error kept)"};
}

QList<QByteArray> BridgeProcessTest::cardErrors() const
{
    QFile errors(m_row.errors);
    if (!errors.open(QIODevice::ReadOnly))
        return {"(no standard error kept)"};
    QList<QByteArray> lines;
    for (const QByteArray& line : errors.readAll().split('\n')) {
        if (line.startsWith("HGS_Player: ") || line.startsWith("hgs-player: "))
            lines << line;
    }
    return lines;
}

void BridgeProcessTest::lineForTheLibraryFile_data()
{
    QTest::addColumn<QString>("library");
    // What the bridge says it loaded, or why it loaded nothing that can be called; the card
    // shows it in its line.
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("callable");

    const auto windows = [](const QString& path) { return hgs::pathForBridge(path); };
    const auto inDir = [&](const char* name) {
        return windows(m_dir.filePath(QLatin1String(name)));
    };
    const QString mustBeDll = QStringLiteral("; the chat library must be a 32-bit Windows DLL");
    const auto row = [](const char* name, const QString& library, const QString& said) {
        QTest::newRow(name) << library << said << false;
    };
    row("empty", inDir("empty.dll"),
        '"' + inDir("empty.dll") + "\" is an empty file, not a Windows library" + mustBeDll);
    row("text", inDir("text.dll"),
        '"' + inDir("text.dll") + "\" is not a Windows library" + mustBeDll);
    const QString elf = windows(QStringLiteral(HGS_LINUX_LIBRARY));
    row("linux library", elf,
        '"' + elf + "\" is a Linux (ELF) file, not a Windows library" + mustBeDll);
    row("64-bit windows library", inDir("wadapi64.dll"),
        '"' + inDir("wadapi64.dll") +
            "\" is a 64-bit Windows library; the chat library must be 32-bit");
    // The system's message, its insert filled with the file.
    row("damaged 32-bit windows library", inDir("damaged.dll"),
        "cannot load \"" + inDir("damaged.dll") + "\" (error 193: Bad EXE format for " +
            inDir("damaged.dll") + ")");
    const QString other = windows(QStringLiteral(HGS_OTHER_LIBRARY));
    row("32-bit library without the functions", other,
        '"' + other +
            "\" has none of the chat library's functions (InitDDE, DapiRegister, "
            "DapiGetAllText, DapiCommunicate, DapiUnregister, KillDDE)");
    const QString missing = windows(m_dir.path()) + QStringLiteral("\\nowhere.dll");
    row("missing", missing, '"' + missing + "\" does not exist");
    row("folder", inDir("wadapi.dll"), '"' + inDir("wadapi.dll") + "\" is a folder, not a library");
    const QString echo = windows(QStringLiteral(HGS_ECHO_LIBRARY));
    QTest::newRow("chat library") << echo << echo << true;
}

// The bridge alone under Wine: its hello names what it loaded or why nothing, it ends when its
// input does, and it writes nothing else.
void BridgeProcessTest::lineForTheLibraryFile()
{
    QFETCH(QString, library);
    QFETCH(QString, said);
    QFETCH(bool, callable);
    const PrefixSweep sweep(m_prefixEntry);
    QProcess bridge;
    // The system's messages as written, whatever the language of the session.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    bridge.setProcessEnvironment(environment);
    bridge.start(m_wine,
                 {QStringLiteral(HGS_BRIDGE_PROGRAM), QStringLiteral("--library"), library});
    QVERIFY2(bridge.waitForStarted(), qPrintable(bridge.errorString()));

    hgs::wire::FrameReader reader;
    hgs::wire::Frame hello;
    hgs::wire::FrameReader::Result result = hgs::wire::FrameReader::Result::NeedMore;
    while (result == hgs::wire::FrameReader::Result::NeedMore &&
           bridge.waitForReadyRead(int(std::chrono::milliseconds(kCardStart).count()))) {
        const QByteArray bytes = bridge.readAllStandardOutput();
        reader.append(bytes.constData(), std::size_t(bytes.size()));
        result = reader.next(hello);
    }
    QCOMPARE(result, hgs::wire::FrameReader::Result::Frame);
    QCOMPARE(hello.kind, hgs::wire::Kind::Hello);
    QCOMPARE(QString::fromStdString(hello.texts.at(0)), said);
    QCOMPARE(hello.numbers.at(1), callable ? hgs::wire::kAllFunctions : 0);

    bridge.closeWriteChannel();
    QVERIFY(bridge.waitForFinished(10000));
    QCOMPARE(bridge.exitStatus(), QProcess::NormalExit);
    QCOMPARE(bridge.exitCode(), 0);
    const QList<QByteArray> foreign = foreignLines(bridge.readAllStandardError());
    QVERIFY2(foreign.isEmpty(), foreign.join('\n').constData());
}

void BridgeProcessTest::endsWithTheKilledCard_data()
{
    QTest::addColumn<QString>("hangIn");
    // The library's call, after which the card is killed.
    QTest::addColumn<QByteArray>("reached");
    // What the library reports as the link closes, which no one is left to hear.
    QTest::addColumn<QString>("closingStatus");
    // How the card ends: killed, or told to end, after which it quits by itself.
    QTest::addColumn<int>("ending");
    // The call that takes 400 ms; the card is told to end 100 ms into it.
    QTest::addColumn<QString>("slowIn");
    // The calls that reached the library, in order: a killed card leaves the close to the
    // bridge, which makes KillDDE as its input ends.
    QTest::addColumn<QByteArrayList>("library");
    const QByteArrayList opened{"InitDDE", "DapiRegister"};
    const QByteArrayList closed = opened + QByteArrayList{"DapiUnregister", "KillDDE"};
    const QByteArrayList leftToTheBridge = opened + QByteArrayList{"KillDDE"};
    QTest::newRow("inside InitDDE, which never returns")
        << QStringLiteral("InitDDE") << QByteArray("InitDDE") << QString() << SIGKILL << QString()
        << QByteArrayList{"InitDDE"};
    QTest::newRow("inside DapiRegister, which never returns")
        << QStringLiteral("DapiRegister") << QByteArray("DapiRegister") << QString() << SIGKILL
        << QString() << opened;
    QTest::newRow("idle after the link opened")
        << QString() << QByteArray("DapiRegister") << QString() << SIGKILL << QString()
        << leftToTheBridge;
    QTest::newRow("idle, and a status as the link closes")
        << QString() << QByteArray("DapiRegister") << QStringLiteral("closing") << SIGKILL
        << QString() << leftToTheBridge;
    QTest::newRow("told to end inside DapiRegister, which never returns")
        << QStringLiteral("DapiRegister") << QByteArray("DapiRegister") << QString() << SIGTERM
        << QString() << opened;
    QTest::newRow("told to end while idle")
        << QString() << QByteArray("DapiRegister") << QString() << SIGTERM << QString() << closed;
    // The second from the end covers the call under way and the close.
    QTest::newRow("told to end inside a DapiRegister of 400 ms")
        << QString() << QByteArray("DapiRegister") << QString() << SIGTERM
        << QStringLiteral("DapiRegister") << closed;
}

// The real card, with the link open or opening, killed: the bridge ends within its grace, and
// Wine's processes follow by themselves. An idle library is still told that the link closes.
// Told to end, the card quits within a second by itself, a library that hangs or not.
void BridgeProcessTest::endsWithTheKilledCard()
{
    QFETCH(QString, hangIn);
    QFETCH(QByteArray, reached);
    QFETCH(QString, closingStatus);
    QFETCH(int, ending);
    QFETCH(QString, slowIn);
    QVERIFY2(awaitQuietPrefix(), "processes of an earlier run still run in the prefix");
    const PrefixSweep sweep(m_prefixEntry);
    QProcess card;
    CardStart how;
    how.hangIn = hangIn;
    how.closingStatus = closingStatus;
    how.slowIn = slowIn;
    startCard(card, how);
    if (QTest::currentTestFailed())
        return;

    QVERIFY2(msUntil([&] { return recordedCalls(m_row.log).contains(reached); }, kCardStart) >= 0,
             "the card did not reach the call");
    if (!slowIn.isEmpty()) {
        QTest::qWait(100);
    } else if (hangIn.isEmpty()) {
        // Long enough for the call's end to reach the card.
        QTest::qWait(300);
    }
    const qint64 bridge = bridgeProcess();
    QVERIFY(bridge != 0);
    QVERIFY(card.state() == QProcess::Running);

    QElapsedTimer sinceEnd;
    sinceEnd.start();
    QVERIFY(kill(pid_t(card.processId()), ending) == 0);
    if (ending != SIGKILL) {
        QVERIFY(card.waitForFinished(5000));
        const qint64 cardEnd = sinceEnd.elapsed();
        qInfo("told to end, the card quit in %lld ms", cardEnd);
        QCOMPARE(howEnded(card), QByteArray("status 0"));
        // A second, and room for a loaded machine: a card that waited for the library would
        // take the bridge's ten seconds of silence.
        QVERIFY(cardEnd < 3000);
    }
    const qint64 bridgeEnd = msUntil([&] { return !isRunning(bridge); }, 3 * kBridgeEnd);
    const qint64 prefixEnd =
        msUntil([&] { return processesWith(m_prefixEntry).isEmpty(); }, 2 * kPrefixEnd);
    qInfo("after the card's end: the bridge ended in %lld ms, the prefix's last process in "
          "%lld ms (-1: not at all); the library's calls: %s",
          bridgeEnd, prefixEnd, recordedCalls(m_row.log).join(' ').constData());
    QVERIFY(card.state() == QProcess::NotRunning || card.waitForFinished(5000));
    QVERIFY(bridgeEnd >= 0 && bridgeEnd < kBridgeEnd.count());
    QVERIFY(prefixEnd >= 0 && prefixEnd < kPrefixEnd.count());
    QTEST(recordedCalls(m_row.log), "library");
    // Its name went as the bridge said hello: not even a kill leaves it behind.
    QCOMPARE(areaFiles(m_row.runtime), QStringList());
    const QList<QByteArray> foreign = foreignErrors();
    QVERIFY2(foreign.isEmpty(), foreign.join('\n').constData());
}

void BridgeProcessTest::signalToItsGroupReachesTheCardAlone_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("Ctrl+C in its terminal") << SIGINT;
    QTest::newRow("its terminal hung up") << SIGHUP;
    QTest::newRow("a kill of its process group") << SIGTERM;
}

// The card started as a shell starts a job, and its whole process group signalled: the bridge
// and Wine are not in it, so the card closes the link through them as when it alone is told.
void BridgeProcessTest::signalToItsGroupReachesTheCardAlone()
{
    QFETCH(int, signal);
    QVERIFY2(awaitQuietPrefix(), "processes of an earlier run still run in the prefix");
    const PrefixSweep sweep(m_prefixEntry);
    QProcess card;
    CardStart how;
    how.ownGroup = true;
    qint64 bridge = 0;
    startRegisteredCard(card, how, bridge);
    if (QTest::currentTestFailed())
        return;

    QVERIFY(kill(-pid_t(card.processId()), signal) == 0);

    QVERIFY(card.waitForFinished(5000));
    QCOMPARE(howEnded(card), QByteArray("status 0"));
    QCOMPARE(recordedCalls(m_row.log),
             (QByteArrayList{"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
    QVERIFY(msUntil([&] { return !isRunning(bridge); }, kBridgeEnd) >= 0);
    QVERIFY(msUntil([&] { return processesWith(m_prefixEntry).isEmpty(); }, kPrefixEnd) >= 0);
    // Nothing to tell: not a word of a bridge that ended.
    QVERIFY2(cardErrors().isEmpty(), cardErrors().join('\n').constData());
    const QList<QByteArray> foreign = foreignErrors();
    QVERIFY2(foreign.isEmpty(), foreign.join('\n').constData());
}

void BridgeProcessTest::secondSignalChangesNothing_data()
{
    QTest::addColumn<int>("first");
    // Sent every 50 ms after the first until the card has ended.
    QTest::addColumn<int>("again");
    QTest::newRow("SIGTERM, then SIGTERM") << SIGTERM << SIGTERM;
    QTest::newRow("SIGTERM, then SIGHUP") << SIGTERM << SIGHUP;
    QTest::newRow("SIGHUP, then SIGINT") << SIGHUP << SIGINT;
}

// Signals again and again while the end waits on a library that never lets go of the link: the
// card ends as after the first alone, within the second it gives the library, with status 0, and
// its bridge, Wine and its shared text area go.
void BridgeProcessTest::secondSignalChangesNothing()
{
    QFETCH(int, first);
    QFETCH(int, again);
    QVERIFY2(awaitQuietPrefix(), "processes of an earlier run still run in the prefix");
    const PrefixSweep sweep(m_prefixEntry);
    QProcess card;
    CardStart how;
    how.hangIn = QStringLiteral("DapiUnregister");
    qint64 bridge = 0;
    startRegisteredCard(card, how, bridge);
    if (QTest::currentTestFailed())
        return;

    QElapsedTimer sinceEnd;
    sinceEnd.start();
    QVERIFY(signalUntilEnded(card, first, again, 5s));
    qInfo("signalled again and again, the card quit in %lld ms", sinceEnd.elapsed());

    QCOMPARE(howEnded(card), QByteArray("status 0"));
    QVERIFY(sinceEnd.elapsed() < 3000);
    QCOMPARE(recordedCalls(m_row.log),
             (QByteArrayList{"InitDDE", "DapiRegister", "DapiUnregister"}));
    QVERIFY(msUntil([&] { return !isRunning(bridge); }, kBridgeEnd) >= 0);
    QVERIFY(msUntil([&] { return processesWith(m_prefixEntry).isEmpty(); }, kPrefixEnd) >= 0);
    QCOMPARE(areaFiles(m_row.runtime), QStringList());
    const QList<QByteArray> foreign = foreignErrors();
    QVERIFY2(foreign.isEmpty(), foreign.join('\n').constData());
}

void BridgeProcessTest::endBeforeHelloLeavesNoArea_data()
{
    // What stands in for Wine: a bridge that never says hello.
    QTest::addColumn<QByteArray>("standIn");
    // Sent once the stand-in runs (0: none, the stand-in signals the card itself), and then
    // every 50 ms until the card has ended (0: not again).
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("again");
    const QByteArray silent = "exec sleep 60\n";
    QTest::newRow("SIGTERM") << silent << SIGTERM << 0;
    QTest::newRow("SIGTERM, then SIGTERM") << silent << SIGTERM << SIGTERM;
    QTest::newRow("SIGINT, then SIGHUP") << silent << SIGINT << SIGHUP;
    // As early as a signal can find the area made.
    QTest::newRow("SIGHUP as the bridge starts")
        << QByteArray("kill -HUP $PPID\nexec sleep 60\n") << 0 << 0;
}

// The card ended while its bridge has not said hello yet, so the bridge may never open the
// shared text area: the card removes it itself, the bridge is stopped, and the card ends with
// status 0.
void BridgeProcessTest::endBeforeHelloLeavesNoArea()
{
    QFETCH(QByteArray, standIn);
    QFETCH(int, first);
    QFETCH(int, again);
    QVERIFY2(awaitQuietPrefix(), "processes of an earlier run still run in the prefix");
    const PrefixSweep sweep(m_prefixEntry);
    const QString wine = m_dir.filePath(QStringLiteral("wine-%1").arg(m_rows + 1));
    {
        QFile script(wine);
        QVERIFY(script.open(QIODevice::WriteOnly));
        QVERIFY(script.write("#!/bin/sh\n" + standIn) > 0);
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    QProcess card;
    CardStart how;
    how.wine = wine;
    startCard(card, how);
    if (QTest::currentTestFailed())
        return;

    if (first != 0) {
        // The area is made and the stand-in runs; the card's window has had time to show.
        QVERIFY(msUntil([&] { return !areaFiles(m_row.runtime).isEmpty(); }, 10s) >= 0);
        QVERIFY(msUntil([&] { return processesWith(rowEntry()).size() == 2; }, 10s) >= 0);
        QTest::qWait(500);
        QVERIFY(signalUntilEnded(card, first, again, 5s));
    } else {
        QVERIFY(card.waitForFinished(10000));
    }
    QCOMPARE(areaFiles(m_row.runtime), QStringList());
    QCOMPARE(howEnded(card), QByteArray("status 0"));
    // The stand-in was stopped with the card.
    QVERIFY(msUntil([&] { return processesWith(rowEntry()).isEmpty(); }, kBridgeEnd) >= 0);
    QCOMPARE(recordedCalls(m_row.log), QByteArrayList());
    const QList<QByteArray> foreign = foreignErrors();
    QVERIFY2(foreign.isEmpty(), foreign.join('\n').constData());
}

QTEST_GUILESS_MAIN(BridgeProcessTest)
#include "tst_bridgeprocess.moc"
