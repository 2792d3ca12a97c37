// The whole way through real Wine: the card's link over the bridge program, the bridge under
// wine, and a Windows library behind it, headless. The echo library hands every text back, so
// that bytes can be compared both ways; the built-in room plays a game. Every call is waited for
// through the event loop, as the window waits.

#include "bridgecalls.h"
#include "bridgedlibrary.h"
#include "card.h"
#include "cardsignals.h"
#include "chatlink.h"
#include "codepage.h"
#include "fakeeventloop.h"
#include "hogsnort.h"
#include "librarychoice.h"
#include "qteventloop.h"
#include "qtstrings.h"
#include "recordingevents.h"
#include "scratchfile.h"
#include "stderrcapture.h"
#include "winetests.h"
#include "wireformat.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <sys/statvfs.h>

using hgs::testing::returns;
using hgs::testing::returnsAtOnce;
using Returned = hgs::ChatLibrary::Returned;

using hgs::testing::kLinePrefix;
using hgs::testing::toldLine;

namespace {

constexpr std::string_view kTitle = "HGS_Player";
// The first throw of this seed loses the turn, the next one scores.
constexpr std::uint32_t kSeed = 24;
constexpr int kMostRolls = 50;

QByteArray allBytes()
{
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    return bytes;
}

bool isGone(qint64 pid)
{
    return pid > 0 && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

template <typename Value> bool finishes(const hgs::Task<Value>& task)
{
    return QTest::qWaitFor([&] { return task.isDone(); }, int(hgs::testing::kCallWait.count()));
}

// Runs a command of the card to its end, closing each message as the player would; false when
// the card did not settle.
template <typename Command>
bool settles(hgs::CardSignals& news, const hgs::Card& card, Command command)
{
    QSignalSpy idle(&news, &hgs::CardSignals::idle);
    command();
    return idle.wait(int(hgs::testing::kCallWait.count())) && !card.isBusy();
}

// Whether a shared text area can be made in `folder`: it takes files, and has room for one.
bool canHoldTextArea(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("probe-XXXXXX")));
    struct statvfs system {};
    if (!probe.open() || statvfs(QFile::encodeName(folder).constData(), &system) != 0)
        return false;
    return static_cast<unsigned long long>(system.f_bavail) * system.f_frsize / 2 >=
           hgs::wire::kAreaTextMinBytes;
}

} // namespace

class WineBridgeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyByteBothWays_data();
    void everyByteBothWays();
    void longTextsThroughTheSharedArea();
    void sendRepeatsWhileSix_data();
    void sendRepeatsWhileSix();
    void callbackBetweenCalls();
    void bridgeDiesInACall_data();
    void bridgeDiesInACall();
    void bridgeHangsInACall();
    void abandonedHangingCall();
    void slowFetchLeavesTheThreadFree();
    void endWaitsForTheCallUnderWay_data();
    void endWaitsForTheCallUnderWay();
    void missingLibrary();
    void wholeGameAgainstTheRoom();

private:
    std::unique_ptr<hgs::BridgedLibrary> start(const QString& library,
                                               hgs::BridgedLibrary::Timeouts timeouts = {});

    QString m_wine;
    // The shared text areas are made in the runtime folder: one of the test's own, so that what
    // it finds there is its own and not another program's.
    QTemporaryDir m_runtime;
};

void WineBridgeTest::initTestCase()
{
    if (const char* why = hgs::testing::whyNoWineTests(QStringLiteral(HGS_BRIDGE_PROGRAM)))
        QSKIP(why);
    m_wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    QVERIFY2(qEnvironmentVariableIsSet("WINEPREFIX"), "the tests run in a prefix of their own");
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

std::unique_ptr<hgs::BridgedLibrary> WineBridgeTest::start(const QString& library,
                                                           hgs::BridgedLibrary::Timeouts timeouts)
{
    return std::make_unique<hgs::BridgedLibrary>(
        m_wine,
        QStringList{QStringLiteral(HGS_BRIDGE_PROGRAM), QStringLiteral("--library"), library},
        timeouts);
}

void WineBridgeTest::everyByteBothWays_data()
{
    QTest::addColumn<QString>("library");
    QTest::newRow("plain export names") << QStringLiteral(HGS_ECHO_LIBRARY);
    QTest::newRow("stdcall-decorated names") << QStringLiteral(HGS_DECORATED_LIBRARY);
}

void WineBridgeTest::everyByteBothWays()
{
    QFETCH(QString, library);
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    auto bridge = start(library);
    QVERIFY(returns([&](Returned returned) { bridge->initDde(kTitle, events, returned); }));

    // Out as target and text, back as status, ignored, delivered text and the target's copy
    // that the library turned round.
    const QByteArray bytes = allBytes();
    const auto sent = hgs::testing::communicate(*bridge, kTitle, 2, bytes, bytes);
    QVERIFY(sent);
    QCOMPARE(events.statuses, QList<QByteArray>{bytes});
    QCOMPARE(events.ignored.size(), 1);
    QCOMPARE(events.ignored[0].text, bytes);
    QCOMPARE(events.ignored[0].number, 2);
    QCOMPARE(events.ignored[0].other, bytes);
    QCOMPARE(events.texts, QList<QByteArray>{bytes});
    QByteArray reversed = bytes;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(sent->target, reversed);
    QCOMPARE(sent->text, bytes);

    // Close: the bridge ends, and its process is gone.
    const qint64 pid = bridge->processId();
    QVERIFY(returns([&](Returned returned) { bridge->killDde(returned); }));
    QTRY_VERIFY(isGone(pid));
    QVERIFY(bridge->isLinked() == false);
    QCOMPARE(stderrLines.lines(), QList<QByteArray>());
    QVERIFY(events.failures.isEmpty());
}

// Two long texts in one call lie one behind the other in the shared area; the status, as long,
// comes through the pipe. The area's file has lost its name by the time the link is open.
void WineBridgeTest::longTextsThroughTheSharedArea()
{
    if (!canHoldTextArea(m_runtime.path()))
        QSKIP("the runtime folder takes no file or is nearly full, so the card makes no shared "
              "text area there and sends long texts through the pipe; this test needs the area");
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY));
    QVERIFY(returns([&](Returned returned) { bridge->initDde(kTitle, events, returned); }));
    QVERIFY(bridge->usesTextArea());
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), m_runtime.path());
    QCOMPARE(QDir(m_runtime.path()).entryList(QDir::Files), QStringList());

    const QByteArray bytes = allBytes().repeated(1000);
    QVERIFY(hgs::testing::communicate(*bridge, kTitle, 3, "Truffle", bytes));
    QCOMPARE(events.texts, (QList<QByteArray>{bytes, bytes}));
    QCOMPARE(events.statuses, QList<QByteArray>{bytes});
    // A short text after them goes through the pipe, and the next call's long text starts the
    // area anew.
    QVERIFY(returns([&](Returned returned) { bridge->dapiGetAllText("short", returned); }));
    QVERIFY(hgs::testing::communicate(*bridge, kTitle, 2, "Truffle", bytes));
    QCOMPARE(events.texts, (QList<QByteArray>{bytes, bytes, "short", bytes}));
    QVERIFY(bridge->isLinked());
    QVERIFY(returns([&](Returned returned) { bridge->killDde(returned); }));
    QCOMPARE(stderrLines.lines(), QList<QByteArray>());
}

void WineBridgeTest::sendRepeatsWhileSix_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("attempts");
    QTest::newRow("six") << QStringLiteral("6") << hgs::ChatLink::kMaxSendAttempts;
    QTest::newRow("six written otherwise")
        << QStringLiteral(" 06.0") << hgs::ChatLink::kMaxSendAttempts;
    QTest::newRow("sixty") << QStringLiteral("60") << 1;
    QTest::newRow("empty") << QString() << 1;
}

// The echo library reports the sent text as the status of each attempt, so a text that reads
// as six keeps the link sending until its bound, and any other ends the send at once.
void WineBridgeTest::sendRepeatsWhileSix()
{
    QFETCH(QString, status);
    QFETCH(int, attempts);
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY));
    // Busy answers are counted here, not waited out.
    hgs::testing::FakeEventLoop loop;
    hgs::ChatLink link(*bridge, loop, hgs::codepage::ansiCodePage());
    int delivered = 0;
    link.setChatTextReceiver([&](std::string_view) { ++delivered; });
    QVERIFY(finishes(link.openChatLink()));
    QVERIFY(finishes(link.sendToHost(u"Truffle", status.toStdU16String())));
    QCOMPARE(delivered, attempts);
    QVERIFY(finishes(link.closeChatLink()));
}

void WineBridgeTest::callbackBetweenCalls()
{
    hgs::testing::RecordingEvents events;
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY));
    QVERIFY(returns([&](Returned returned) { bridge->initDde(kTitle, events, returned); }));
    // The library sets a timer and returns; the bridge's message loop runs it later, and its
    // text reaches the card through the card's event loop.
    QVERIFY(returns([&](Returned returned) { bridge->dapiGetAllText("later", returned); }));
    QVERIFY(events.texts.isEmpty());
    QTRY_COMPARE(events.texts, QList<QByteArray>{"from the message loop"});
    QVERIFY(returns([&](Returned returned) { bridge->killDde(returned); }));
}

void WineBridgeTest::bridgeDiesInACall_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::addColumn<QByteArray>("said");
    // What the bridge last wrote on its standard error, which the player is told too.
    QTest::addColumn<QString>("lastWords");
    QTest::newRow("exits") << QByteArray("die") << QByteArray("exit code 3") << QString();
    // Unix keeps the low byte of the exception's code, 0xC0000005.
    QTest::newRow("faults") << QByteArray("crash") << QByteArray("exit code 5")
                            << QStringLiteral("the library failed with exception 0xc0000005");
}

void WineBridgeTest::bridgeDiesInACall()
{
    QFETCH(QByteArray, how);
    QFETCH(QByteArray, said);
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY));
    QVERIFY(returns([&](Returned returned) { bridge->initDde(kTitle, events, returned); }));
    const qint64 pid = bridge->processId();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(returns(
        [&](Returned returned) { bridge->dapiGetAllText(hgs::toStringView(how), returned); }));
    // At once, not at the end of the wait for an answer.
    QVERIFY(clock.elapsed() < 5000);
    // What came before the end is kept; then the link is over.
    QCOMPARE(events.texts, QList<QByteArray>{"last words"});
    QVERIFY(!bridge->isLinked());
    QVERIFY(returnsAtOnce([&](Returned returned) { bridge->dapiGetAllText(kTitle, returned); }));
    QCOMPARE(events.texts.size(), 1);
    QTRY_VERIFY(isGone(pid));
    const auto lines = stderrLines.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains("the bridge exited (" + said + ") before it answered"), lines[0]);
    QCOMPARE(events.failures.size(), 1);
    QVERIFY2(events.failures[0].startsWith(toldLine(lines[0])), qPrintable(events.failures[0]));
    QFETCH(QString, lastWords);
    if (!lastWords.isEmpty())
        QVERIFY2(events.failures[0].endsWith(QStringLiteral("Its last lines on standard error:\n") +
                                             QStringLiteral("hgs-wadapi-bridge: ") + lastWords),
                 qPrintable(events.failures[0]));
}

void WineBridgeTest::bridgeHangsInACall()
{
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY),
                        {std::chrono::seconds(30), std::chrono::seconds(1)});
    QVERIFY(returns([&](Returned returned) { bridge->initDde(kTitle, events, returned); }));
    const qint64 pid = bridge->processId();
    QVERIFY(returns([&](Returned returned) { bridge->dapiGetAllText("hang", returned); }));
    QVERIFY(!bridge->isLinked());
    QTRY_VERIFY(isGone(pid));
    const auto lines = stderrLines.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains("did not answer within 1 s"), lines[0]);
    QCOMPARE(events.failures, QStringList{toldLine(lines[0])});
}

// As the card ends during a call that the library never returns from: the call returns at once,
// and the bridge is gone within about a second.
void WineBridgeTest::abandonedHangingCall()
{
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY));
    QVERIFY(returns([&](Returned returned) { bridge->initDde(kTitle, events, returned); }));
    const qint64 pid = bridge->processId();
    int returned = 0;
    bridge->dapiGetAllText("hang", [&] { ++returned; });
    QTest::qWait(200);
    QCOMPARE(returned, 0);
    QElapsedTimer clock;
    clock.start();
    bridge->abandonCall();
    QCOMPARE(returned, 1);
    QTRY_VERIFY_WITH_TIMEOUT(isGone(pid), 3000);
    QVERIFY2(clock.elapsed() < 1500, QByteArray::number(clock.elapsed()));
    const auto lines = stderrLines.lines();
    QCOMPARE(lines, QList<QByteArray>{kLinePrefix +
                                      "the card is ending; the call under way was given up"});
    QCOMPARE(events.failures, QStringList{toldLine(lines[0])});
}

// A chat client that takes its time over a fetch: the event loop runs all the while, and the
// text comes with the call's end.
void WineBridgeTest::slowFetchLeavesTheThreadFree()
{
    qputenv("ECHOWADAPI_FETCH_DELAY_MS", "1000");
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY));
    qunsetenv("ECHOWADAPI_FETCH_DELAY_MS");
    hgs::testing::RecordingEvents events;
    QVERIFY(returns([&](Returned returned) { bridge->initDde(kTitle, events, returned); }));
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start(50);
    QElapsedTimer clock;
    clock.start();
    int ticksWhenReturned = -1;
    bridge->dapiGetAllText("slow chat", [&] { ticksWhenReturned = ticks; });
    QVERIFY(clock.elapsed() < 200);
    QTRY_VERIFY_WITH_TIMEOUT(ticksWhenReturned >= 0, 10000);
    QVERIFY2(clock.elapsed() >= 900, QByteArray::number(clock.elapsed()));
    QVERIFY2(ticksWhenReturned >= 10, QByteArray::number(ticksWhenReturned));
    QCOMPARE(events.texts, QList<QByteArray>{"slow chat"});
    QVERIFY(returns([&](Returned returned) { bridge->killDde(returned); }));
}

void WineBridgeTest::endWaitsForTheCallUnderWay_data()
{
    QTest::addColumn<int>("fetchMs");
    // What the library saw by the card's end.
    QTest::addColumn<QByteArrayList>("calls");
    QTest::addColumn<bool>("givenUp");
    const QByteArrayList fetched{"InitDDE", "DapiRegister", "DapiGetAllText"};
    const QByteArrayList closed = fetched + QByteArrayList{"DapiUnregister", "KillDDE"};
    QTest::newRow("a fetch of 400 ms") << 400 << closed << false;
    QTest::newRow("a fetch of 800 ms") << 800 << closed << false;
    QTest::newRow("a fetch that outlasts the second") << 1500 << fetched << true;
}

// The card ends 100 ms after Update, inside a slow fetch: the fetch returns, and the link is
// closed after it, as far as the library answers within a second of the end; a fetch that takes
// longer is given up then, the bridge is stopped and the card ends all the same.
void WineBridgeTest::endWaitsForTheCallUnderWay()
{
    QFETCH(int, fetchMs);
    QFETCH(bool, givenUp);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("calls.log"));
    qputenv("ECHO_WADAPI_LOG", hgs::pathForBridge(dir.path()).toUtf8() + "\\calls.log");
    qputenv("ECHOWADAPI_FETCH_DELAY_MS", QByteArray::number(fetchMs));
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY));
    qunsetenv("ECHO_WADAPI_LOG");
    qunsetenv("ECHOWADAPI_FETCH_DELAY_MS");
    const auto calls = [&] {
        QFile file(log);
        QByteArrayList lines =
            file.open(QIODevice::ReadOnly) ? file.readAll().split('\n') : QByteArrayList();
        lines.removeAll(QByteArray());
        return lines;
    };
    hgs::QtEventLoop loop;
    hgs::ChatLink link(*bridge, loop, hgs::codepage::ansiCodePage());
    hgs::PosixScratchFile scratch(dir.filePath(QStringLiteral("temp.tmp")));
    hgs::CardSignals news;
    hgs::Card card(link, loop, scratch, news.observer());
    QStringList messages;
    connect(&news, &hgs::CardSignals::messageForPlayer, this,
            [&](const QString& text) { messages << text; });
    QVERIFY(settles(news, card, [&] { card.open(); }));
    const qint64 pid = bridge->processId();
    hgs::testing::StderrCapture stderrLines;
    QSignalSpy ended(&news, &hgs::CardSignals::ended);

    card.update();
    QTest::qWait(100);
    QCOMPARE(calls().size(), 3);
    QElapsedTimer clock;
    clock.start();
    card.end();
    QVERIFY(ended.size() > 0 || ended.wait(3000));
    const qint64 took = clock.elapsed();
    const QList<QByteArray> lines = stderrLines.lines();
    qInfo("the card ended %lld ms after the end's request; the library saw: %s", took,
          calls().join(' ').constData());

    QTEST(calls(), "calls");
    QVERIFY(messages.isEmpty());
    if (givenUp) {
        QVERIFY2(took >= 950 && took < 1500, QByteArray::number(took));
        QCOMPARE(lines, QList<QByteArray>{kLinePrefix +
                                          "the card is ending; the call under way was given up"});
    } else {
        QVERIFY2(took < 1000, QByteArray::number(took));
        QCOMPARE(lines, QList<QByteArray>());
    }
    QVERIFY(!bridge->isLinked());
    QTRY_VERIFY_WITH_TIMEOUT(isGone(pid), 3000);
}

void WineBridgeTest::missingLibrary()
{
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    auto bridge = start(QStringLiteral("Z:\\nowhere\\wadapi.dll"));
    QVERIFY(returns([&](Returned returned) { bridge->initDde(kTitle, events, returned); }));
    QVERIFY(returnsAtOnce([&](Returned returned) { bridge->dapiGetAllText(kTitle, returned); }));
    QVERIFY(!bridge->isLinked());
    QVERIFY(events.texts.isEmpty());
    const auto lines = stderrLines.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains("\"Z:\\nowhere\\wadapi.dll\" does not exist"), lines[0]);
    QCOMPARE(events.failures, QStringList{toldLine(lines[0])});
}

// Register, roll until a roll scores, pass: the card state follows the host's answers, and two
// busy answers before every send make the card repeat each one ("6").
void WineBridgeTest::wholeGameAgainstTheRoom()
{
    qputenv("WADAPI_SEED", QByteArray::number(kSeed));
    qputenv("WADAPI_PLAYER", "Porkchop");
    qputenv("WADAPI_HOST", "Truffle");
    qputenv("WADAPI_BUSY", "2");
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());

    auto bridge = start(QStringLiteral(HGS_WINDOWS_ROOM));
    hgs::QtEventLoop loop;
    hgs::ChatLink link(*bridge, loop, hgs::codepage::ansiCodePage());
    hgs::PosixScratchFile scratchFile(scratch.filePath(QStringLiteral("temp.tmp")));
    hgs::CardSignals news;
    hgs::Card card(link, loop, scratchFile, news.observer());
    // The player closes every message as it comes.
    QStringList messages;
    connect(&news, &hgs::CardSignals::messageForPlayer, this, [&](const QString& text) {
        messages << text;
        QTimer::singleShot(0, &news, [&card] { card.messageClosed(); });
    });
    wadapi::HogsnortGame host(kSeed);
    QVERIFY(settles(news, card, [&] { card.open(); }));

    QVERIFY(settles(news, card, [&] { card.registerPlayer(); }));
    QCOMPARE(messages, QStringList{"registered"});
    QCOMPARE(hgs::toQString(card.state().host), QStringLiteral("Truffle"));
    QVERIFY(settles(news, card, [&] { card.update(); }));
    QCOMPARE(hgs::toQString(card.state().playerName), QStringLiteral("Porkchop"));

    QString total = QStringLiteral("0");
    bool scored = false;
    for (int roll = 0; roll < kMostRolls && !scored; ++roll) {
        QVERIFY(settles(news, card, [&] { card.roll(); }));
        const wadapi::PlayerStep step = host.roll();
        if (step.turnOver)
            host.playHouseTurn();
        QCOMPARE(QString::fromStdU16String(card.state().report.firstPig),
                 QString::number(step.report.firstPig));
        QCOMPARE(QString::fromStdU16String(card.state().report.secondPig),
                 QString::number(step.report.secondPig));
        scored = step.report.code == wadapi::ResultCode::Scored;
        if (!scored)
            total = QString::number(step.report.points);
        QCOMPARE(hgs::toQString(card.state().currentRoll),
                 scored ? QString::number(step.report.points) : QStringLiteral("0"));
        QCOMPARE(hgs::toQString(card.state().totalPoints), total);
    }
    QVERIFY(scored);

    QVERIFY(settles(news, card, [&] { card.pass(); }));
    const wadapi::PlayerStep banked = host.pass();
    QCOMPARE(hgs::toQString(card.state().totalPoints), QString::number(banked.report.points));
    QCOMPARE(hgs::toQString(card.state().currentRoll), QStringLiteral("0"));
    QVERIFY(banked.report.points > 0);
    QCOMPARE(messages, QStringList{"registered"});

    const qint64 pid = bridge->processId();
    QSignalSpy ended(&news, &hgs::CardSignals::ended);
    card.end();
    QVERIFY(ended.count() > 0 || ended.wait(int(hgs::testing::kCallWait.count())));
    QTRY_VERIFY(isGone(pid));
}

QTEST_GUILESS_MAIN(WineBridgeTest)
#include "tst_winebridge.moc"
