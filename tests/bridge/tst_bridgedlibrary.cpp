// The card's end of the bridge against scripted peers: a shell that plays back bytes made with the
// codec, so every way a bridge can break the wire is tried without Wine. Every call is waited for
// through the event loop, as the window waits.

#include "bridgecalls.h"
#include "bridgedlibrary.h"
#include "recordingevents.h"
#include "stderrcapture.h"
#include "wirecodec.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using hgs::testing::returns;
using hgs::testing::returnsAtOnce;
using hgs::wire::Frame;
using hgs::wire::Kind;
using Returned = hgs::ChatLibrary::Returned;

using hgs::testing::kLinePrefix;
using hgs::testing::toldLine;

namespace {

// The unit for the time limits. Tests of a fault use it as it is, to fail quickly; tests of a
// working link use ten times as much, 3 s, so that a busy machine does not end the link.
constexpr std::chrono::milliseconds kShort{300};
// The title given to every call. It travels in the requests, so its length goes into the number of
// bytes that a peer has to read.
constexpr std::string_view kTitle = "HGS_Player";

// encodeFrame appends to the string, so the frames follow each other without a gap, as they would
// in one write from a bridge.
QByteArray bytesOf(std::initializer_list<Frame> frames)
{
    std::string out;
    for (const Frame& frame : frames)
        hgs::wire::encodeFrame(frame, out);
    return QByteArray(out.data(), qsizetype(out.size()));
}

// Builds length fields by hand for frames that the codec would not produce, such as one whose
// length disagrees with its content.
QByteArray u32(std::uint32_t value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), 4); // little-endian machines only
}

// The first frame a peer sends. The parameters are in another order than the numbers on the wire,
// where the version comes first: hello(63, 99) announces version 99 with functions 63. By default
// no shared area is announced.
Frame hello(std::int32_t functions = hgs::wire::kAllFunctions,
            std::int32_t version = hgs::wire::kWireVersion, std::int32_t areaBytes = 0)
{
    return {Kind::Hello, {version, functions, areaBytes}, {"Z:\\chat\\wadapi.dll"}};
}

// Ends the call under way. Sent when none is, it is a fault that ends the link.
const Frame kEnd{Kind::CallEnd, {0}, {}};

// The size of a request that carries the title and no numbers, which fits InitDde, DapiRegister
// and DapiGetAllText. It has to be exact: a peer told to read more would wait for bytes that do
// not come, and one told to read less would leave a rest for its next read.
int requestBytes(Kind kind)
{
    return int(bytesOf({{kind, {}, {std::string(kTitle)}}}).size());
}

} // namespace

// Each test starts its own peer and bridge, while the two folders and the file counter are shared
// by all. QTest calls initTestCase before the first test and before the data functions, which
// already write peer files.
class BridgedLibraryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        // The shared text areas in a runtime folder of the test's own.
        QVERIFY(m_runtime.isValid());
        // Set before the first bridge is made, and it holds for the whole process.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void callbacksNestedAndBetweenCalls();
    void nextCallFromInsideReturned_data();
    void nextCallFromInsideReturned();
    void slowCallLeavesTheThreadFree();
    void searchedLibraryIsNamed_data();
    void searchedLibraryIsNamed();
    void brokenBridgeEndsTheLink_data();
    void brokenBridgeEndsTheLink();
    void abandonedCallReturns_data();
    void abandonedCallReturns();
    void abandonWithoutCallDoesNothing();

private:
    // A shell that writes `first`, reads one request of `requestBytes`, writes `reply`, then runs
    // `then`, which finds `third` in "$3".
    QStringList peer(const QByteArray& first, int requestBytes, const QByteArray& reply,
                     const QString& then,
                     const QByteArray& third = bytesOf({{Kind::Status, {}, {"6"}}}));
    // Stores the bytes in a new file of the folder and returns its path.
    QString write(const QByteArray& bytes);

    QTemporaryDir m_folder;
    QTemporaryDir m_runtime;
    // Numbers the files, so that no peer overwrites the bytes of another; a data function prepares
    // many peers before the first one runs.
    int m_files = 0;
};

QString BridgedLibraryTest::write(const QByteArray& bytes)
{
    // Counting up before use gives each call a fresh name. The file is closed as the function
    // returns, before a shell opens it.
    const QString path = m_folder.filePath(QString::number(++m_files));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

QStringList BridgedLibraryTest::peer(const QByteArray& first, int requestBytes,
                                     const QByteArray& reply, const QString& then,
                                     const QByteArray& third)
{
    // The bytes come from files because frames hold zero bytes, which a shell argument cannot
    // carry. `then` is put in last, so a percent sign in it is not taken for a placeholder, and
    // callers fill in their own beforehand. With 0 request bytes, head reads nothing and the peer
    // goes straight on.
    const QString script = QStringLiteral("cat \"$1\"; head -c %1 >/dev/null; cat \"$2\"; %2")
                               .arg(requestBytes)
                               .arg(then);
    // With sh -c, the word after the script becomes $0, so the three files are $1, $2 and $3.
    return {QStringLiteral("-c"), script,       QStringLiteral("peer"),
            write(first),         write(reply), write(third)};
}

void BridgedLibraryTest::callbacksNestedAndBetweenCalls()
{
    // One write holds all three frames: the status before the end belongs to the call, the text
    // after it does not.
    const QByteArray reply =
        bytesOf({{Kind::Status, {}, {"6"}}, kEnd, {Kind::Text, {}, {"later"}}});
    // Clears a single bit, so the hello announces every function but DapiGetAllText.
    const int lacksFetch =
        hgs::wire::kAllFunctions & ~hgs::wire::functionBit(hgs::wire::Function::DapiGetAllText);
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    {
        // The inner block destroys the bridge before standard error is read, so a line written
        // while it shuts down would be counted too. The events stand outside the block and outlive
        // it.
        hgs::BridgedLibrary bridge(QStringLiteral("/bin/sh"),
                                   peer(bytesOf({hello(lacksFetch)}), requestBytes(Kind::InitDde),
                                        reply, QStringLiteral("exec cat >/dev/null")),
                                   {kShort * 10, kShort * 10, kShort * 10});
        // The status came inside the call; the text after its end comes between calls.
        QList<QByteArray> statusesInside;
        // Copies taken inside the returned function, because the events go on changing afterwards;
        // by the time returns() comes back, the text might have arrived.
        QList<QByteArray> textsInside;
        QVERIFY(returns([&](Returned returned) {
            bridge.initDde(kTitle, events, [&, returned] {
                statusesInside = events.statuses;
                textsInside = events.texts;
                returned();
            });
        }));
        QCOMPARE(statusesInside, QList<QByteArray>{"6"});
        QVERIFY(textsInside.isEmpty());
        // The text is waited for, as it may still be unread when the call returns.
        QTRY_COMPARE(events.texts, QList<QByteArray>{"later"});
        // A function the library lacks is not asked for, so the peer is not disturbed.
        QVERIFY(returnsAtOnce([&](Returned returned) { bridge.dapiGetAllText(kTitle, returned); }));
        // The missing function was skipped, not treated as a fault.
        QVERIFY(bridge.isLinked());
    }
    const auto lines = stderrLines.lines();
    // Exactly one line: the lack is reported once, and the skipped call adds nothing.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains("lacks DapiGetAllText; those calls do nothing"), lines[0]);
    // The player is told too, with the same line, and the link stays.
    QCOMPARE(events.failures, QStringList{toldLine(lines[0])});
}

void BridgedLibraryTest::nextCallFromInsideReturned_data()
{
    QTest::addColumn<QByteArray>("afterEnd");
    QTest::addColumn<QByteArray>("said");
    // The next call's own end comes after it; what came before its request is between calls.
    QTest::newRow("callback") << bytesOf({{Kind::Text, {}, {"later"}}}) << QByteArray();
    // If this end were taken for the next call's, the register call would return early and the
    // fault would go unseen.
    QTest::newRow("second end") << bytesOf({kEnd}) << QByteArray("ended a call that was not made");
    QTest::newRow("text in the shared area")
        << bytesOf({{Kind::TextInArea, {0, 1}, {}}})
        << QByteArray("put a text in the shared area between calls");
}

// The card makes its next call from inside the function that says the last one returned; the
// frames that the bridge sent after the last end are not taken for the next call's.
void BridgedLibraryTest::nextCallFromInsideReturned()
{
    QFETCH(QByteArray, afterEnd);
    QFETCH(QByteArray, said);
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    // The end of InitDDE and what follows it come in one write, before the next request is read.
    hgs::BridgedLibrary bridge(QStringLiteral("/bin/sh"),
                               peer(bytesOf({hello()}), requestBytes(Kind::InitDde),
                                    bytesOf({kEnd}) + afterEnd,
                                    QStringLiteral("head -c %1 >/dev/null; cat \"$3\"; exec cat "
                                                   ">/dev/null")
                                        .arg(requestBytes(Kind::DapiRegister)),
                                    bytesOf({kEnd})),
                               {kShort * 10, kShort * 10, kShort * 10});
    // Counts how often the inner call returned. It must come to exactly one in every row,
    // including those where the link has ended and no answer can come.
    int registered = 0;
    QVERIFY(returns([&](Returned returned) {
        bridge.initDde(kTitle, events, [&, returned] {
            // Made before returned() runs, while the bridge is still inside the callback of
            // InitDDE and the bytes after the first end may already be there.
            bridge.dapiRegister(kTitle, [&] { ++registered; });
            returned();
        });
    }));
    QTRY_COMPARE(registered, 1);
    const auto lines = stderrLines.lines();
    // A row without an expected message is the harmless one: the text is delivered as a callback
    // between calls and the link stays. In the other rows the leftover frame ends the link with
    // one line.
    if (said.isEmpty()) {
        QVERIFY(bridge.isLinked());
        QCOMPARE(events.texts, QList<QByteArray>{"later"});
        QCOMPARE(lines, QList<QByteArray>());
    } else {
        QVERIFY(!bridge.isLinked());
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].contains(said), lines[0]);
    }
}

// A fetch that the library answers after a second: the call returns at once, the event loop
// runs meanwhile, and the text comes with the call's end. A second call made meanwhile returns at
// once without being made.
void BridgedLibraryTest::slowCallLeavesTheThreadFree()
{
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    hgs::BridgedLibrary bridge(
        QStringLiteral("/bin/sh"),
        peer(bytesOf({hello()}), requestBytes(Kind::InitDde), bytesOf({kEnd}),
             QStringLiteral("head -c %1 >/dev/null; sleep 1; cat \"$3\"; exec cat >/dev/null")
                 .arg(requestBytes(Kind::DapiGetAllText)),
             bytesOf({{Kind::Text, {}, {"the whole chat"}}, kEnd})),
        {kShort * 10, kShort * 10, kShort * 10});
    // Connects first, so that the hello and the start of the shell are not part of the time
    // measured below.
    QVERIFY(returns([&](Returned returned) { bridge.initDde(kTitle, events, returned); }));

    // Ticks are counted by the event loop, so they rise only if the thread is not blocked while
    // the call is under way.
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(50);
    connect(&ticker, &QTimer::timeout, this, [&] { ++ticks; });
    ticker.start();
    QElapsedTimer clock;
    clock.start();
    // -1 stands for a call that has not returned; a real count is zero or more.
    int ticksWhenReturned = -1;
    QList<QByteArray> textsWhenReturned;
    bridge.dapiGetAllText(kTitle, [&] {
        ticksWhenReturned = ticks;
        textsWhenReturned = events.texts;
    });
    // The peer sleeps for a second before it answers, so a call that waited for the answer could
    // not be back within 200 ms.
    QVERIFY(clock.elapsed() < 200);
    QCOMPARE(ticksWhenReturned, -1);
    // One call at a time: with the fetch still open this one is dropped. The silence on standard
    // error checked at the end shows that this is no fault.
    QVERIFY(returnsAtOnce([&](Returned returned) { bridge.dapiRegister(kTitle, returned); }));

    QTRY_VERIFY_WITH_TIMEOUT(ticksWhenReturned >= 0, 5000);
    // A little under the second that the peer sleeps, to allow for rounding in the clocks. Less
    // would mean that the call returned without its answer.
    QVERIFY2(clock.elapsed() >= 900, QByteArray::number(clock.elapsed()));
    // About twenty ticks in the second; a busy machine may miss some.
    QVERIFY2(ticksWhenReturned >= 10, QByteArray::number(ticksWhenReturned));
    // The text was already delivered when the call returned, so the caller can use it there.
    QCOMPARE(textsWhenReturned, QList<QByteArray>{"the whole chat"});
    QVERIFY(bridge.isLinked());
    QCOMPARE(stderrLines.lines(), QList<QByteArray>());
}

void BridgedLibraryTest::searchedLibraryIsNamed_data()
{
    QTest::addColumn<hgs::BridgedLibrary::Library>("library");
    QTest::addColumn<QList<QByteArray>>("said");
    // Both rows get the same hello with the same path. What differs is how the library was chosen,
    // and a library found by searching is the case that is reported.
    QTest::newRow("named") << hgs::BridgedLibrary::Library::Named << QList<QByteArray>();
    QTest::newRow("searched") << hgs::BridgedLibrary::Library::Searched
                              << QList<QByteArray>{"HGS_Player: the chat bridge found \"wadapi\" "
                                                   "by searching and loaded Z:\\chat\\wadapi.dll"};
}

void BridgedLibraryTest::searchedLibraryIsNamed()
{
    QFETCH(hgs::BridgedLibrary::Library, library);
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    {
        hgs::BridgedLibrary bridge(QStringLiteral("/bin/sh"),
                                   peer(bytesOf({hello()}), requestBytes(Kind::InitDde),
                                        bytesOf({kEnd}), QStringLiteral("exec cat >/dev/null")),
                                   {kShort * 10, kShort * 10, kShort * 10}, library);
        QVERIFY(returns([&](Returned returned) { bridge.initDde(kTitle, events, returned); }));
        QVERIFY(bridge.isLinked());
    }
    // QTEST compares with the value of the named column in the current row.
    QTEST(stderrLines.lines(), "said");
    // Standard error alone: the link works.
    QVERIFY(events.failures.isEmpty());
}

void BridgedLibraryTest::brokenBridgeEndsTheLink_data()
{
    // Each row is a way for the link to end, with a part of the line it must leave. Most peers
    // stay alive after the fault by reading their input, so that the fault itself ends the link
    // and not their exit.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("said");
    // Whether the fault comes after the call has returned, between calls.
    QTest::addColumn<bool>("afterCall");

    // The reply comes after InitDDE's request has been read, so a fault in it falls within that
    // call unless an end goes before it.
    const int initBytes = requestBytes(Kind::InitDde);
    const QString wait = QStringLiteral("exec cat >/dev/null");
    const QString sh = QStringLiteral("/bin/sh");
    const QByteArray ok = bytesOf({hello()});
    // A frame of length 1 holds nothing but its kind byte, here 0x7F, which is 127.
    QTest::newRow("unknown kind") << sh << peer(ok, initBytes, u32(1) + "\x7F", wait)
                                  << QByteArray(
                                         "malformed frame from the bridge: unknown frame kind 127")
                                  << false;
    // Only the length is sent, so it has to be refused by itself, without waiting for the bytes it
    // promises.
    QTest::newRow("length past the bound")
        << sh << peer(ok, initBytes, u32(0xFFFFFFFF), wait) << QByteArray("more than the") << false;
    // The frame length of 7 is right: one kind byte, four for the text's length and two of text.
    // The text claims three bytes, one more than the frame has left.
    QTest::newRow("text past its frame")
        << sh << peer(ok, initBytes, u32(7) + "\x41" + u32(3) + "ab", wait)
        << QByteArray("text runs past the end of its frame") << false;
    // The first end completes InitDDE and the second has no call to end, so the fault comes after
    // the call has returned.
    QTest::newRow("end of a call not made")
        << sh << peer(ok, initBytes, bytesOf({kEnd, kEnd}), wait)
        << QByteArray("ended a call that was not made") << true;
    QTest::newRow("wrong end") << sh
                               << peer(ok, initBytes,
                                       bytesOf({{Kind::CommunicateEnd, {0}, {"", ""}}}), wait)
                               << QByteArray("ended a InitDDE call with the wrong kind of frame")
                               << false;
    QTest::newRow("exits in the call")
        << sh << peer(ok, initBytes, bytesOf({{Kind::Status, {}, {"0"}}}), "exit 3")
        << QByteArray("the bridge exited (exit code 3) before it answered") << false;
    // An empty reply, with the peer still running: the time limit alone can end this call.
    QTest::newRow("silent in the call") << sh << peer(ok, initBytes, {}, wait)
                                        << QByteArray("did not answer within 0.3 s") << false;
    // Talks all the time and never ends the call.
    QTest::newRow("callbacks without end")
        << sh << peer(ok, initBytes, {}, QStringLiteral("while :; do cat \"$3\" || exit; done"))
        << QByteArray("did not end the call within 0.9 s") << false;
    // No request is read here, since the bridge has to hear the hello first.
    QTest::newRow("no hello") << sh << peer({}, 0, {}, wait)
                              << QByteArray("did not answer within 0.3 s") << false;
    QTest::newRow("hello twice") << sh << peer(bytesOf({hello(), hello()}), 0, {}, wait)
                                 << QByteArray("hello twice") << false;
    // The second argument is the version: 63 is the function mask and 99 the version reported.
    QTest::newRow("other wire version") << sh << peer(bytesOf({hello(63, 99)}), 0, {}, wait)
                                        << QByteArray("version 99 of the wire") << false;
    // There is no such program, so the arguments do not matter and no process runs.
    QTest::newRow("cannot start") << QStringLiteral("/nonexistent/hgs-wadapi-bridge")
                                  << QStringList()
                                  << QByteArray("cannot start /nonexistent/hgs-wadapi-bridge")
                                  << false;
    const QByteArray withArea = bytesOf({hello(hgs::wire::kAllFunctions, hgs::wire::kWireVersion,
                                               std::int32_t(hgs::wire::kAreaBytes))});
    // The area is 67108864 bytes. Starting 9 bytes before its end, at 67108855, a text of 10 bytes
    // runs one byte past it, the smallest overrun there is.
    QTest::newRow("text past the shared area")
        << sh
        << peer(withArea, initBytes,
                bytesOf({{Kind::TextInArea, {std::int32_t(hgs::wire::kAreaBytes) - 9, 10}, {}}}),
                wait)
        << QByteArray("a text of 10 bytes at 67108855, outside the") << false;
    QTest::newRow("negative place in the shared area")
        << sh << peer(withArea, initBytes, bytesOf({{Kind::TextInArea, {-1, 10}, {}}}), wait)
        << QByteArray("a text of 10 bytes at -1, outside the") << false;
    // This hello announced 0 bytes of shared area, so even one byte at place 0 lies outside.
    QTest::newRow("shared area not in use")
        << sh << peer(ok, initBytes, bytesOf({{Kind::TextInArea, {0, 1}, {}}}), wait)
        << QByteArray("outside the 0 bytes of the shared area") << false;
    // The place is outside the area too, as none was announced, but the message names the timing:
    // a text between calls is refused before its place is looked at.
    QTest::newRow("shared area between calls")
        << sh << peer(ok, initBytes, bytesOf({kEnd, {Kind::TextInArea, {0, 1}, {}}}), wait)
        << QByteArray("put a text in the shared area between calls") << true;
    // A hello with no functions carries the reason in the text that otherwise holds the library's
    // path.
    QTest::newRow("library not loaded")
        << sh
        << peer(bytesOf({{Kind::Hello,
                          {hgs::wire::kWireVersion, 0, 0},
                          {"cannot load \"wadapi\" (error 126)"}}}),
                0, {}, wait)
        << QByteArray(
               "chat library through the bridge: cannot load \"wadapi\" (error 126); the card "
               "runs without a chat link")
        << false;
}

void BridgedLibraryTest::brokenBridgeEndsTheLink()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, said);
    QFETCH(bool, afterCall);

    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    QElapsedTimer clock;
    clock.start();
    // Two limits of 0.3 s and one of 0.9 s; the messages expected from the silent and the
    // talkative peer quote these numbers.
    hgs::BridgedLibrary bridge(program, arguments, {kShort, kShort, kShort * 3});
    // The call returns, after the link has ended during it or before it.
    qsizetype failuresWhenReturned = -1;
    QVERIFY(returns([&](Returned returned) {
        bridge.initDde(kTitle, events, [&, returned] {
            failuresWhenReturned = events.failures.size();
            returned();
        });
    }));
    // Waited for because a fault after the call's end may be read later than the return.
    QTRY_VERIFY(!bridge.isLinked());
    // From now on every call does nothing, at once.
    QVERIFY(returnsAtOnce([&](Returned returned) { bridge.dapiRegister(kTitle, returned); }));
    std::optional<hgs::testing::Communicated> communicated;
    // With the link gone, the copies come back unchanged and before the function returns;
    // otherwise the check for a value right below would fail.
    bridge.dapiCommunicate(kTitle, 2, "Truffle", "roll", [&](std::string target, std::string text) {
        communicated.emplace(hgs::testing::Communicated{QByteArray::fromStdString(target),
                                                        QByteArray::fromStdString(text)});
    });
    QVERIFY(communicated);
    QCOMPARE(communicated->target, QByteArray("Truffle"));
    QCOMPARE(communicated->text, QByteArray("roll"));
    QVERIFY(returnsAtOnce([&](Returned returned) { bridge.dapiGetAllText(kTitle, returned); }));
    QVERIFY(returnsAtOnce([&](Returned returned) { bridge.killDde(returned); }));
    // The whole run, including four more calls on a dead link. Had each of them waited for a time
    // limit, the total would grow with every call.
    QVERIFY(clock.elapsed() < 5000);
    // The process is also gone: 0 means that none is running. It may need a moment to end after
    // the link has.
    QTRY_COMPARE(bridge.processId(), 0);

    const auto lines = stderrLines.lines();
    // One line in all, so neither the later calls nor the end of the process reports the fault
    // again.
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].contains(said), lines[0]);
    // The same line, told once, for the player.
    QCOMPARE(events.failures, QStringList{toldLine(lines[0])});
    // A call that the fault ended returns once it has been told.
    QCOMPARE(failuresWhenReturned, afterCall ? 0 : 1);
}

void BridgedLibraryTest::abandonedCallReturns_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("fetch");
    const QByteArray ok = bytesOf({hello()});
    const int initBytes = requestBytes(Kind::InitDde);
    const int fetchBytes = requestBytes(Kind::DapiGetAllText);
    // The fetch is never answered.
    QTest::newRow("hanging call, bridge ends with its input")
        << peer(ok, initBytes, bytesOf({kEnd}),
                QStringLiteral("head -c %1 >/dev/null; exec cat >/dev/null").arg(fetchBytes))
        << true;
    // sleep does not read its input and would run for 30 s, so this bridge has to be killed.
    QTest::newRow("hanging call, bridge deaf to its input")
        << peer(ok, initBytes, bytesOf({kEnd}),
                QStringLiteral("head -c %1 >/dev/null; exec sleep 30").arg(fetchBytes))
        << true;
    // The peer sends nothing at all, so InitDDE is the call given up, before the link was ever
    // established.
    QTest::newRow("waiting for the hello")
        << peer({}, 0, {}, QStringLiteral("exec sleep 30")) << false;
}

// As the card ends: the call under way returns at once, and the bridge is gone within about a
// second, killed when it does not end by itself.
void BridgedLibraryTest::abandonedCallReturns()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, fetch);
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    // Limits of 30 s are far beyond the test's length, so abandonCall is what ends the call, not a
    // timeout.
    hgs::BridgedLibrary bridge(
        QStringLiteral("/bin/sh"), arguments,
        {std::chrono::seconds(30), std::chrono::seconds(30), std::chrono::seconds(30)});
    int returned = 0;
    if (fetch) {
        QVERIFY(returns([&](Returned done) { bridge.initDde(kTitle, events, done); }));
        bridge.dapiGetAllText(kTitle, [&] { ++returned; });
    } else {
        bridge.initDde(kTitle, events, [&] { ++returned; });
    }
    // Gives the request and the process time to get going, and shows that the call is still open
    // before it is given up.
    QTest::qWait(100);
    QCOMPARE(returned, 0);
    QVERIFY(bridge.processId() > 0);

    QElapsedTimer clock;
    clock.start();
    bridge.abandonCall();
    // Checked without running the event loop: the call has returned by the time abandonCall does.
    QCOMPARE(returned, 1);
    QVERIFY(!bridge.isLinked());
    QTRY_COMPARE_WITH_TIMEOUT(bridge.processId(), 0, 3000);
    // The wait above allows 3 s, so that a slow end is reported with its time; the bound itself is
    // 1.5 s, even for the bridge that ignores its input.
    QVERIFY2(clock.elapsed() < 1500, QByteArray::number(clock.elapsed()));
    // Still one: the end of the process does not return the call a second time.
    QCOMPARE(returned, 1);

    // The same sentence for both: with the application title on standard error and without it for
    // the player.
    const QByteArray line = "the card is ending; the call under way was given up";
    QCOMPARE(stderrLines.lines(), QList<QByteArray>{kLinePrefix + line});
    QCOMPARE(events.failures, QStringList{QString::fromLatin1(line)});
}

void BridgedLibraryTest::abandonWithoutCallDoesNothing()
{
    hgs::testing::StderrCapture stderrLines;
    hgs::testing::RecordingEvents events;
    hgs::BridgedLibrary bridge(QStringLiteral("/bin/sh"),
                               peer(bytesOf({hello()}), requestBytes(Kind::InitDde),
                                    bytesOf({kEnd}), QStringLiteral("exec cat >/dev/null")),
                               {kShort * 10, kShort * 10, kShort * 10});
    // InitDDE has returned, so the link is up and idle when abandonCall comes.
    QVERIFY(returns([&](Returned returned) { bridge.initDde(kTitle, events, returned); }));
    bridge.abandonCall();
    QVERIFY(bridge.isLinked());
    QVERIFY(bridge.processId() > 0);
    // Neither a line nor a failure: giving up nothing is not reported as the end of a call.
    QCOMPARE(stderrLines.lines(), QList<QByteArray>());
    QVERIFY(events.failures.isEmpty());
}

// A core application is enough: these tests need an event loop for the process and the timers, but
// no display.
QTEST_GUILESS_MAIN(BridgedLibraryTest)
#include "tst_bridgedlibrary.moc"
