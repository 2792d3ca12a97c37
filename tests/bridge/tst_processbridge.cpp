// The card's end of the bridge against scripted peers: a shell that plays back bytes made with the
// codec, so every way a bridge can break the wire is tried without Wine.

#include "processbridge.h"
#include "recordingevents.h"
#include "stderrcapture.h"
#include "wirecodec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using hgs::wire::Frame;
using hgs::wire::Kind;

namespace {

// The expected messages spell this out: 300 ms reads as "0.3 s" and three times that as "0.9 s",
// so a change here needs those texts changed too. Tests with a well-behaved peer allow ten times
// as long, 3 s, so that a slow machine doesn't fail them.
constexpr std::chrono::milliseconds kShort{300};
const QByteArray kTitle = "HGS_Player";

// Each frame is added behind the one before, as they would follow each other in the pipe. The size
// is passed on explicitly because the bytes may contain zeros.
QByteArray bytesOf(std::initializer_list<Frame> frames)
{
    std::string out;
    for (const Frame& frame : frames)
        hgs::wire::encodeFrame(frame, out);
    return QByteArray(out.data(), qsizetype(out.size()));
}

// Builds length fields by hand for frames that the codec itself would not write.
QByteArray u32(std::uint32_t value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 4); // little-endian machines only
}

// The parameters are in another order than the numbers in the frame, where the version comes
// first: hello(63, 99) offers functions 63 in version 99.
Frame hello(std::int32_t functions = hgs::wire::kAllFunctions,
            std::int32_t version = hgs::wire::kWireVersion, std::int32_t areaBytes = 0)
{
    return {Kind::Hello, {version, functions, areaBytes}, {"Z:\\chat\\wadapi.dll"}};
}

const Frame kEnd{Kind::CallEnd, {0}, {}};

} // namespace

// Each test starts /bin/sh in place of wine and the bridge. The peer's answers are fixed
// beforehand and only the number of request bytes is counted, so a test has to know exactly how
// long the card's first request is. What the card makes of the answers is read from the recorded
// events, the state of the link and the captured standard error.
class ProcessBridgeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_folder.isValid()); }
    void callbacksNestedAndBetweenCalls();
    void searchedLibraryIsNamed_data();
    void searchedLibraryIsNamed();
    void brokenBridgeEndsTheLink_data();
    void brokenBridgeEndsTheLink();

private:
    // A shell that writes `first`, reads one request of `requestBytes`, writes `reply`, then runs
    // `then`.
    QStringList peer(const QByteArray& first, int requestBytes, const QByteArray& reply,
                     const QString& then);

    QTemporaryDir m_folder;
    // Gives every file a new name. A data function builds the peers of all its rows before the
    // first one runs, so a reused name would overwrite the bytes of an earlier row.
    int m_files = 0;
};

// Returns the arguments for the shell: after -c and the script, "peer" becomes $0 and the three
// file paths become $1 to $3. The bytes go through files because an argument cannot hold a zero
// byte.
QStringList ProcessBridgeTest::peer(const QByteArray& first, int requestBytes,
                                    const QByteArray& reply, const QString& then)
{
    const auto write = [&](const QByteArray& bytes) {
        const QString path = m_folder.filePath(QString::number(++m_files));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    };
    // head waits until it has all the request bytes or the pipe closes, so a count that is too
    // high would hold the reply back until the card's wait runs out. A count of 0 reads nothing
    // and goes straight on.
    const QString script = QStringLiteral("cat \"$1\"; head -c %1 >/dev/null; cat \"$2\"; %2")
                               .arg(requestBytes)
                               .arg(then);
    // $3: one status frame, for a peer that keeps calling back.
    return {QStringLiteral("-c"), script,       QStringLiteral("peer"),
            write(first),         write(reply), write(bytesOf({{Kind::Status, {}, {"6"}}}))};
}

void ProcessBridgeTest::callbacksNestedAndBetweenCalls()
{
    // Encoding the same request with the codec gives the exact number of bytes the peer has to
    // read before it answers.
    const int initBytes = bytesOf({{Kind::InitDde, {}, {kTitle.toStdString()}}}).size();
    // All three frames are sent in one go, so the text may already have arrived when the call
    // ends.
    const QByteArray reply =
        bytesOf({{Kind::Status, {}, {"6"}}, kEnd, {Kind::Text, {}, {"later"}}});
    // Clears one bit, so the peer offers every function but this one.
    const int lacksFetch =
        hgs::wire::kAllFunctions & ~hgs::wire::functionBit(hgs::wire::Function::DapiGetAllText);
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    {
        hgs::ProcessBridge bridge(QStringLiteral("/bin/sh"),
                                  peer(bytesOf({hello(lacksFetch)}), initBytes, reply,
                                       QStringLiteral("exec cat >/dev/null")),
                                  {kShort * 10, kShort * 10, kShort * 10});
        bridge.initDde(kTitle, events);
        // The status came inside the call; the text after its end waits for the event loop.
        QCOMPARE(events.statuses, QList<QByteArray>{"6"});
        // Still empty even if the bytes are there, since no event loop has run since the call
        // returned. QTRY_COMPARE then runs one until the text is delivered.
        QVERIFY(events.texts.isEmpty());
        QTRY_COMPARE(events.texts, QList<QByteArray>{"later"});
        // A function the library lacks is not asked for, so the peer is not disturbed.
        bridge.dapiGetAllText(kTitle);
        QVERIFY(bridge.isLinked());
    }
    const auto lines = stderrLines.lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains("lacks DapiGetAllText; those calls do nothing"), lines[0]);
}

void ProcessBridgeTest::searchedLibraryIsNamed_data()
{
    QTest::addColumn<hgs::ProcessBridge::Library>("library");
    QTest::addColumn<QList<QByteArray>>("said");
    // With a library that was named, nothing may be said at all, so the expected list is empty.
    QTest::newRow("named") << hgs::ProcessBridge::Library::Named << QList<QByteArray>();
    // The path in this line is the text of the peer's hello.
    QTest::newRow("searched") << hgs::ProcessBridge::Library::Searched
                              << QList<QByteArray>{"HGS_Player: the chat bridge found \"wadapi\" "
                                                   "by searching and loaded Z:\\chat\\wadapi.dll"};
}

void ProcessBridgeTest::searchedLibraryIsNamed()
{
    QFETCH(hgs::ProcessBridge::Library, library);
    const int initBytes = bytesOf({{Kind::InitDde, {}, {kTitle.toStdString()}}}).size();
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    {
        hgs::ProcessBridge bridge(QStringLiteral("/bin/sh"),
                                  peer(bytesOf({hello()}), initBytes, bytesOf({kEnd}),
                                       QStringLiteral("exec cat >/dev/null")),
                                  {kShort * 10, kShort * 10, kShort * 10}, library);
        bridge.initDde(kTitle, events);
        QVERIFY(bridge.isLinked());
    }
    QTEST(stderrLines.lines(), "said");
}

void ProcessBridgeTest::brokenBridgeEndsTheLink_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("said");

    const int initBytes = bytesOf({{Kind::InitDde, {}, {kTitle.toStdString()}}}).size();
    // Keeps the peer alive and reading until the card closes the pipe, so that the fault under
    // test is not hidden by an exit. With exec, cat takes the place of the shell and no second
    // process is left behind.
    const QString wait = QStringLiteral("exec cat >/dev/null");
    const QString sh = QStringLiteral("/bin/sh");
    const QByteArray ok = bytesOf({hello()});
    // A frame is a length of four bytes, then that many bytes, the first of them the kind: here
    // length 1 and kind 0x7F, which is 127.
    QTest::newRow("unknown kind") << sh << peer(ok, initBytes, u32(1) + "\x7F", wait)
                                  << QByteArray(
                                         "malformed frame from the bridge: unknown frame kind 127");
    // Only the length is sent, so it has to be refused on its own. Waiting for the rest would end
    // in a timeout with another message.
    QTest::newRow("length past the bound")
        << sh << peer(ok, initBytes, u32(0xFFFFFFFF), wait) << QByteArray("more than the");
    // The frame's 7 bytes are 1 for the kind, 4 for the text's length and 2 for "ab", but the text
    // claims 3.
    QTest::newRow("text past its frame")
        << sh << peer(ok, initBytes, u32(7) + "\x41" + u32(3) + "ab", wait)
        << QByteArray("text runs past the end of its frame");
    // The first end answers initDde and the second finds no call open, so this fault may come to
    // light only in the event loop.
    QTest::newRow("end of a call not made")
        << sh << peer(ok, initBytes, bytesOf({kEnd, kEnd}), wait)
        << QByteArray("ended a call that was not made");
    QTest::newRow("wrong end") << sh
                               << peer(ok, initBytes,
                                       bytesOf({{Kind::CommunicateEnd, {0}, {"", ""}}}), wait)
                               << QByteArray("ended a InitDDE call with the wrong kind of frame");
    QTest::newRow("exits in the call")
        << sh << peer(ok, initBytes, bytesOf({{Kind::Status, {}, {"0"}}}), "exit 3")
        << QByteArray("the bridge exited (exit code 3) before it answered");
    QTest::newRow("silent in the call")
        << sh << peer(ok, initBytes, {}, wait) << QByteArray("did not answer within 0.3 s");
    // Talks all the time and never ends the call.
    QTest::newRow("callbacks without end")
        << sh << peer(ok, initBytes, {}, QStringLiteral("while :; do cat \"$3\" || exit; done"))
        << QByteArray("did not end the call within 0.9 s");
    QTest::newRow("no hello") << sh << peer({}, 0, {}, wait)
                              << QByteArray("did not answer within 0.3 s");
    QTest::newRow("hello twice") << sh << peer(bytesOf({hello(), hello()}), 0, {}, wait)
                                 << QByteArray("hello twice");
    QTest::newRow("other wire version") << sh << peer(bytesOf({hello(63, 99)}), 0, {}, wait)
                                        << QByteArray("version 99 of the wire");
    QTest::newRow("cannot start") << QStringLiteral("/nonexistent/hgs-wadapi-bridge")
                                  << QStringList()
                                  << QByteArray("cannot start /nonexistent/hgs-wadapi-bridge");
    const QByteArray withArea = bytesOf({hello(hgs::wire::kAllFunctions, hgs::wire::kWireVersion,
                                               std::int32_t(hgs::wire::kAreaBytes))});
    // The text starts 9 bytes before the end of the area and is 10 long, so it passes the end by a
    // single byte: 67108855 + 10 is 67108865, and the area has 67108864.
    QTest::newRow("text past the shared area")
        << sh
        << peer(withArea, initBytes,
                bytesOf({{Kind::TextInArea, {std::int32_t(hgs::wire::kAreaBytes) - 9, 10}, {}}}),
                wait)
        << QByteArray("a text of 10 bytes at 67108855, outside the");
    // The end of this text, -1 + 10 = 9, lies inside the area, so only a check of the start itself
    // can refuse it.
    QTest::newRow("negative place in the shared area")
        << sh << peer(withArea, initBytes, bytesOf({{Kind::TextInArea, {-1, 10}, {}}}), wait)
        << QByteArray("a text of 10 bytes at -1, outside the");
    QTest::newRow("shared area not in use")
        << sh << peer(ok, initBytes, bytesOf({{Kind::TextInArea, {0, 1}, {}}}), wait)
        << QByteArray("outside the 0 bytes of the shared area");
    // The hello offered no area either, yet the message expected is the one about the time between
    // calls, so that has to be checked before the bounds.
    QTest::newRow("shared area between calls")
        << sh << peer(ok, initBytes, bytesOf({kEnd, {Kind::TextInArea, {0, 1}, {}}}), wait)
        << QByteArray("put a text in the shared area between calls");
    // When loading failed, the hello offers no functions and its text is the reason instead of the
    // library's path.
    QTest::newRow("library not loaded")
        << sh
        << peer(bytesOf({{Kind::Hello,
                          {hgs::wire::kWireVersion, 0, 0},
                          {"cannot load \"wadapi\" (error 126)"}}}),
                0, {}, wait)
        << QByteArray(
               "chat library through the bridge: cannot load \"wadapi\" (error 126); the card "
               "runs without a chat link");
}

// Whether the fault comes at the start, inside initDde or after it, the outcome is the same: the
// link ends, one line says why, and later calls return without effect.
void ProcessBridgeTest::brokenBridgeEndsTheLink()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, said);

    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    QElapsedTimer clock;
    clock.start();
    hgs::ProcessBridge bridge(program, arguments, {kShort, kShort, kShort * 3});
    bridge.initDde(kTitle, events);
    // Some rows break the wire only after initDde has returned, and the event loop has to run
    // before that is noticed.
    QTRY_VERIFY(!bridge.isLinked());
    // From now on every call does nothing, at once.
    QByteArray target = "Truffle";
    QByteArray text = "roll";
    bridge.dapiRegister(kTitle);
    bridge.dapiCommunicate(kTitle, 2, target, text);
    bridge.dapiGetAllText(kTitle);
    bridge.killDde();
    // dapiCommunicate can write to its target, so an unchanged name shows that no answer was taken
    // over.
    QCOMPARE(target, QByteArray("Truffle"));
    // Covers the start, the fault and the four calls after it. The bound is generous because it
    // only has to catch a call that waits on a dead link.
    QVERIFY(clock.elapsed() < 5000);
    QCOMPARE(bridge.processId(), 0);

    const auto lines = stderrLines.lines();
    // Exactly one line, so the calls made after the end add no messages of their own.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(said), lines[0]);
}

QTEST_GUILESS_MAIN(ProcessBridgeTest)
#include "tst_processbridge.moc"
