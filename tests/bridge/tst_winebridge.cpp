// The whole way through real Wine: the card's link over the bridge program, the bridge under
// wine, and a Windows library behind it, headless. The echo library hands every text back, so
// that bytes can be compared both ways; the built-in room plays a game.

#include "card.h"
#include "chatlink.h"
#include "hogsnort.h"
#include "processbridge.h"
#include "recordingevents.h"
#include "stderrcapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

const QByteArray kTitle = "HGS_Player";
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

class RecordingScreen final : public hgs::CardScreen {
public:
    void showState(const hgs::CardState&) override {}
    void showMessage(const QString& text) override { messages << text; }
    QStringList messages;
};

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
    void missingLibrary();
    void wholeGameAgainstTheRoom();

private:
    std::unique_ptr<hgs::ProcessBridge> start(const QString& library,
                                              hgs::ProcessBridge::Timeouts timeouts = {});

    QString m_wine;
    // The shared text areas are made in the runtime folder: one of the test's own, so that what
    // it finds there is its own and not another program's.
    QTemporaryDir m_runtime;
};

void WineBridgeTest::initTestCase()
{
    m_wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
    if (m_wine.isEmpty())
        QSKIP("wine is not installed (Debian: apt-get install wine wine32); the Wine tests skip");
    if (!QFileInfo::exists(QStringLiteral(HGS_BRIDGE_PROGRAM)))
        QSKIP("the bridge program was not cross-built (no i686-w64-mingw32-g++-posix); the Wine "
              "tests skip");
    QVERIFY2(qEnvironmentVariableIsSet("WINEPREFIX"), "the tests run in a prefix of their own");
    QVERIFY(m_runtime.isValid());
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
}

std::unique_ptr<hgs::ProcessBridge> WineBridgeTest::start(const QString& library,
                                                          hgs::ProcessBridge::Timeouts timeouts)
{
    return std::make_unique<hgs::ProcessBridge>(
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
    bridge->initDde(kTitle, events);

    // Out as target and text, back as status, ignored, delivered text and the target's copy
    // that the library turned round.
    const QByteArray bytes = allBytes();
    QByteArray target = bytes;
    QByteArray text = bytes;
    bridge->dapiCommunicate(kTitle, 2, target, text);
    QCOMPARE(events.statuses, QList<QByteArray>{bytes});
    QCOMPARE(events.ignored.size(), 1);
    QCOMPARE(events.ignored[0].text, bytes);
    QCOMPARE(events.ignored[0].number, 2);
    QCOMPARE(events.ignored[0].other, bytes);
    QCOMPARE(events.texts, QList<QByteArray>{bytes});
    QByteArray reversed = bytes;
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(target, reversed);
    QCOMPARE(text, bytes);

    // Close: the bridge ends, and its process is gone.
    const qint64 pid = bridge->processId();
    bridge->killDde();
    QVERIFY(isGone(pid));
    QVERIFY(bridge->isLinked() == false);
    QCOMPARE(stderrLines.lines(), QList<QByteArray>());
}

// Two long texts in one call lie one behind the other in the shared area; the status, as long,
// comes through the pipe. The area's file has lost its name by the time the link is open.
void WineBridgeTest::longTextsThroughTheSharedArea()
{
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY));
    bridge->initDde(kTitle, events);
    QVERIFY(bridge->usesTextArea());
    QCOMPARE(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation), m_runtime.path());
    QCOMPARE(QDir(m_runtime.path()).entryList(QDir::Files), QStringList());

    const QByteArray bytes = allBytes().repeated(1000);
    QByteArray target = "Truffle";
    QByteArray text = bytes;
    bridge->dapiCommunicate(kTitle, 3, target, text);
    QCOMPARE(events.texts, (QList<QByteArray>{bytes, bytes}));
    QCOMPARE(events.statuses, QList<QByteArray>{bytes});
    // A short text after them goes through the pipe, and the next call's long text starts the
    // area anew.
    bridge->dapiGetAllText("short");
    bridge->dapiCommunicate(kTitle, 2, target, text);
    QCOMPARE(events.texts, (QList<QByteArray>{bytes, bytes, "short", bytes}));
    QVERIFY(bridge->isLinked());
    bridge->killDde();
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
    hgs::ChatLink link(*bridge, [](std::chrono::milliseconds) {});
    int delivered = 0;
    link.setChatTextReceiver([&](QByteArrayView) { ++delivered; });
    link.openChatLink();
    link.sendToHost(QStringLiteral("Truffle"), status);
    QCOMPARE(delivered, attempts);
    link.closeChatLink();
}

void WineBridgeTest::callbackBetweenCalls()
{
    hgs::testing::RecordingEvents events;
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY));
    bridge->initDde(kTitle, events);
    // The library sets a timer and returns; the bridge's message loop runs it later, and its
    // text reaches the card through the card's event loop.
    bridge->dapiGetAllText("later");
    QVERIFY(events.texts.isEmpty());
    QTRY_COMPARE(events.texts, QList<QByteArray>{"from the message loop"});
    bridge->killDde();
}

void WineBridgeTest::bridgeDiesInACall_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::addColumn<QByteArray>("said");
    QTest::newRow("exits") << QByteArray("die") << QByteArray("exit code 3");
    // Unix keeps the low byte of the exception's code, 0xC0000005.
    QTest::newRow("faults") << QByteArray("crash") << QByteArray("exit code 5");
}

void WineBridgeTest::bridgeDiesInACall()
{
    QFETCH(QByteArray, how);
    QFETCH(QByteArray, said);
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY));
    bridge->initDde(kTitle, events);
    const qint64 pid = bridge->processId();
    QElapsedTimer clock;
    clock.start();
    bridge->dapiGetAllText(how);
    // At once, not at the end of the wait for an answer.
    QVERIFY(clock.elapsed() < 5000);
    // What came before the end is kept; then the link is over.
    QCOMPARE(events.texts, QList<QByteArray>{"last words"});
    QVERIFY(!bridge->isLinked());
    bridge->dapiGetAllText(kTitle);
    QCOMPARE(events.texts.size(), 1);
    QVERIFY(isGone(pid));
    const auto lines = stderrLines.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains("the bridge exited (" + said + ") before it answered"), lines[0]);
}

void WineBridgeTest::bridgeHangsInACall()
{
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    auto bridge = start(QStringLiteral(HGS_ECHO_LIBRARY),
                        {std::chrono::seconds(30), std::chrono::seconds(1)});
    bridge->initDde(kTitle, events);
    const qint64 pid = bridge->processId();
    bridge->dapiGetAllText("hang");
    QVERIFY(!bridge->isLinked());
    QVERIFY(isGone(pid));
    const auto lines = stderrLines.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains("did not answer within 1 s"), lines[0]);
}

void WineBridgeTest::missingLibrary()
{
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    auto bridge = start(QStringLiteral("Z:\\nowhere\\wadapi.dll"));
    bridge->initDde(kTitle, events);
    bridge->dapiGetAllText(kTitle);
    QVERIFY(!bridge->isLinked());
    QVERIFY(events.texts.isEmpty());
    const auto lines = stderrLines.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains("\"Z:\\nowhere\\wadapi.dll\" does not exist"), lines[0]);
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
    hgs::ChatLink link(*bridge);
    RecordingScreen screen;
    hgs::Card card(link, screen, scratch.filePath(QStringLiteral("temp.tmp")));
    wadapi::HogsnortGame host(kSeed);
    link.openChatLink();

    card.registerPlayer();
    QCOMPARE(screen.messages, QStringList{"registered"});
    QCOMPARE(card.state().hostname, QStringLiteral("Truffle"));
    card.update();
    QCOMPARE(card.state().playername, QStringLiteral("Porkchop"));

    QString total = QStringLiteral("0");
    bool scored = false;
    for (int roll = 0; roll < kMostRolls && !scored; ++roll) {
        card.roll();
        const wadapi::PlayerStep step = host.roll();
        if (step.turnOver)
            host.playHouseTurn();
        QCOMPARE(card.state().dataone, QString::number(step.report.firstPig));
        QCOMPARE(card.state().datatwo, QString::number(step.report.secondPig));
        scored = step.report.code == wadapi::ResultCode::Scored;
        if (!scored)
            total = QString::number(step.report.points);
        QCOMPARE(card.state().current,
                 scored ? QString::number(step.report.points) : QStringLiteral("0"));
        QCOMPARE(card.state().playerpoints, total);
    }
    QVERIFY(scored);

    card.pass();
    const wadapi::PlayerStep banked = host.pass();
    QCOMPARE(card.state().playerpoints, QString::number(banked.report.points));
    QCOMPARE(card.state().current, QStringLiteral("0"));
    QVERIFY(banked.report.points > 0);
    QCOMPARE(screen.messages, QStringList{"registered"});

    const qint64 pid = bridge->processId();
    link.closeChatLink();
    QVERIFY(isGone(pid));
}

QTEST_GUILESS_MAIN(WineBridgeTest)
#include "tst_winebridge.moc"
