// The chat link over a scripted bridge: call order, the repetition of sends, the status form,
// deliveries of chat text.

#include "chatlink.h"
#include "codepage.h"
#include "fakechatlibrary.h"
#include "taskwaits.h"

#include <QTest>
#include <QTimer>

using hgs::ChatLink;
using hgs::Task;
using hgs::testing::waitFor;
using namespace std::chrono_literals;
using hgs::testing::BridgeCall;
using hgs::testing::FakeChatLibrary;

// Qt Test runs each private slot, and a slot named with _data fills the table for its namesake,
// which fetches the columns by name. The tests share no state: each makes its own scripted bridge
// and then a link on it, in that order, so that the link is destroyed first. Most open the link,
// then script statuses or raise events on the bridge, and compare the calls it recorded.
class ChatLinkTest : public QObject {
    Q_OBJECT

private slots:
    void opensThenRegisters_closesThenKills();
    void closeWaitsForTheCallUnderWay();
    void closeEndsTheWorkWhereItWaits();
    void sendRepeatsWhileBusy_data();
    void sendRepeatsWhileBusy();
    void sendGoesOutInTheCodePage();
    void statusIsNormalised_data();
    void statusIsNormalised();
    void busyWaitsLeaveTheThreadFree();
    void lastDeliveryWins_data();
    void lastDeliveryWins();
};

void ChatLinkTest::opensThenRegisters_closesThenKills()
{
    FakeChatLibrary bridge;
    ChatLink link(bridge);
    QVERIFY(waitFor(link.openChatLink()));
    QCOMPARE(bridge.calls, (std::vector<BridgeCall>{{"InitDDE", {"HGS_Player"}},
                                                    {"DapiRegister", {"HGS_Player"}}}));
    // Drops the calls of the opening, so the next comparison holds those of the close alone.
    bridge.calls.clear();
    QVERIFY(waitFor(link.closeChatLink()));
    QCOMPARE(bridge.calls,
             (std::vector<BridgeCall>{{"DapiUnregister", {"HGS_Player"}}, {"KillDDE", {}}}));
}

// One call at a time: a close asked for during a fetch makes its calls once the fetch has
// returned, in order; the fetch, the card's work, goes no further.
void ChatLinkTest::closeWaitsForTheCallUnderWay()
{
    FakeChatLibrary bridge;
    // The bridge keeps the fetch under way until returnFetch(), which gives the close something to
    // wait for.
    bridge.holdFetch = true;
    ChatLink link(bridge);
    QVERIFY(waitFor(link.openChatLink()));
    const Task<> fetch = link.fetchChatText();

    const Task<> close = link.closeChatLink();
    // The close has been asked for, but neither of its calls may show up while the fetch is out.
    QCOMPARE(bridge.functionNames(), (QByteArrayList{"InitDDE", "DapiRegister", "DapiGetAllText"}));
    QVERIFY(!close.isDone());
    bridge.returnFetch();

    // No event loop runs in between: the fetch's return itself carries the close through to its
    // end.
    QVERIFY(close.isDone());
    // The fetch's call came back, yet its task stays unfinished, because the close ended the work
    // that awaited it.
    QVERIFY(!fetch.isDone());
    QCOMPARE(bridge.functionNames(), (QByteArrayList{"InitDDE", "DapiRegister", "DapiGetAllText",
                                                     "DapiUnregister", "KillDDE"}));
}

// A send waiting between attempts at the close: the wait's end resumes it no more, and no
// attempt follows.
void ChatLinkTest::closeEndsTheWorkWhereItWaits()
{
    FakeChatLibrary bridge;
    std::function<void()> waitOver;
    // Replaces the link's timer: the continuation is kept instead of run, so the test decides when
    // the wait ends. `waitOver` is declared before the link that reaches it through this function.
    ChatLink link(bridge, [&](std::chrono::milliseconds, std::function<void()> over) {
        waitOver = std::move(over);
    });
    QVERIFY(waitFor(link.openChatLink()));
    // The 0 is there for a second attempt. Were the send resumed after the close, it would show as
    // another DapiCommunicate.
    bridge.statuses.assign({"6", "0"});
    const Task<bool> send = link.sendToHost(QStringLiteral("Host"), QStringLiteral("hello"));
    // Shows that the send has met the 6 and is now waiting; without this the rest would prove
    // nothing.
    QVERIFY(waitOver);

    QVERIFY(waitFor(link.closeChatLink()));
    // The wait ends after the close, as a late timer would; the call must be harmless and resume
    // nothing.
    waitOver();

    QVERIFY(!send.isDone());
    QCOMPARE(bridge.functionNames(), (QByteArrayList{"InitDDE", "DapiRegister", "DapiCommunicate",
                                                     "DapiUnregister", "KillDDE"}));
}

void ChatLinkTest::sendRepeatsWhileBusy_data()
{
    QTest::addColumn<QByteArrayList>("statusBefore");
    QTest::addColumn<QByteArrayList>("statuses");
    QTest::addColumn<int>("attempts");
    QTest::addColumn<bool>("conveyed");

    // Far more sixes than attempts, so the cap ends the send and not the end of the script.
    const QByteArrayList alwaysBusy(3000, "6");
    const QByteArrayList busyTillTheLast(ChatLink::kMaxSendAttempts - 1, "6");
    // With no status at all the link has no six to go by, so a single attempt counts as conveyed.
    QTest::newRow("no status ever") << QByteArrayList{} << QByteArrayList{} << 1 << true;
    QTest::newRow("busy, busy, done")
        << QByteArrayList{} << QByteArrayList{"6", "6", "0"} << 3 << true;
    // The first five all read as 6 and cause a repeat; "60" is another number and ends the send at
    // the sixth attempt.
    QTest::newRow("six written other ways")
        << QByteArrayList{} << QByteArrayList{" 6", "006", "6.000", "6e0", "0 6", "60"} << 6
        << true;
    QTest::newRow("six and a half ends it")
        << QByteArrayList{} << QByteArrayList{"6.5"} << 1 << true;
    QTest::newRow("a six left from before")
        << QByteArrayList{"6"} << QByteArrayList{"0"} << 1 << true;
    // The old six stays in force until a new status replaces it, so silence reads as busy through
    // every attempt. In the row before, the "0" reported by the first attempt replaces it in time.
    QTest::newRow("a six left, then silence")
        << QByteArrayList{"6"} << QByteArrayList{} << ChatLink::kMaxSendAttempts << false;
    QTest::newRow("done at the last attempt")
        << QByteArrayList{} << busyTillTheLast + QByteArrayList{"0"} << ChatLink::kMaxSendAttempts
        << true;
    QTest::newRow("always busy stops at the cap")
        << QByteArrayList{} << alwaysBusy << ChatLink::kMaxSendAttempts << false;
}

void ChatLinkTest::sendRepeatsWhileBusy()
{
    QFETCH(QByteArrayList, statusBefore);
    QFETCH(QByteArrayList, statuses);
    QFETCH(int, attempts);
    QFETCH(bool, conveyed);

    FakeChatLibrary bridge;
    QList<std::chrono::milliseconds> waits;
    // Notes each wait and ends it at once, so even the row that uses every attempt takes no real
    // time.
    ChatLink link(bridge, [&](std::chrono::milliseconds wait, std::function<void()> over) {
        waits.append(wait);
        over();
    });
    QVERIFY(waitFor(link.openChatLink()));
    for (const QByteArray& status : statusBefore)
        bridge.events->statusReported(status);
    bridge.statuses.assign(statuses.begin(), statuses.end());
    // Leaves out the calls of the opening: from here on the number of calls is the number of
    // attempts.
    bridge.calls.clear();

    QCOMPARE(waitFor(link.sendToHost(QStringLiteral("Host"), QStringLiteral("hello"))), conveyed);

    QCOMPARE(int(bridge.calls.size()), attempts);
    // One wait between each two attempts, 10 ms and doubling, two seconds when all are used.
    const QList<std::chrono::milliseconds> allWaits{10ms,  20ms,  40ms,  80ms,
                                                    160ms, 320ms, 640ms, 730ms};
    // Three attempts give 10 and 20 ms, one attempt none. The list holds eight waits, enough for
    // nine attempts; first() may not be asked for more, so a higher cap needs a longer list.
    QCOMPARE(waits, allWaits.first(attempts - 1));
    for (const BridgeCall& call : bridge.calls)
        QCOMPARE(call, (BridgeCall{"DapiCommunicate", {"HGS_Player", "Host", "hello"}, 2}));
}

// The back-off between busy answers is a timer: the send goes on from the event loop, which
// runs meanwhile.
void ChatLinkTest::busyWaitsLeaveTheThreadFree()
{
    FakeChatLibrary bridge;
    ChatLink link(bridge);
    QVERIFY(waitFor(link.openChatLink()));
    // Three busy answers ask for waits of 10, 20 and 40 ms, in which the ticker below has time to
    // fire.
    bridge.statuses.assign({"6", "6", "6", "0"});
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);

    Task<bool> send = link.sendToHost(QStringLiteral("Host"), QStringLiteral("hello"));

    QVERIFY(!send.isDone());
    // The first attempt is made within sendToHost() itself; the other three need the event loop
    // that waitFor() runs.
    QCOMPARE(bridge.sends().size(), 1);
    QCOMPARE(waitFor(std::move(send)), true);
    QCOMPARE(bridge.sends().size(), 4);
    // About 70 ms of waiting would allow many more ticks; three are enough to show that the loop
    // ran, even where timers are coarse.
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
}

void ChatLinkTest::sendGoesOutInTheCodePage()
{
    FakeChatLibrary bridge;
    ChatLink link(bridge);
    QVERIFY(waitFor(link.openChatLink()));
    QVERIFY(waitFor(link.sendToHost(QString::fromUtf16(u"H\u00F6st"),
                                    QString::fromUtf16(u"\u0152x\u4E00\u0153"))));
    // The code page has bytes for three of the letters, F6, 8C and 9C, while U+4E00 has none and
    // goes out as a question mark.
    QCOMPARE(bridge.sends(), (QList<std::pair<QByteArray, QByteArray>>{{"H\xF6st", "\x8Cx?\x9C"}}));
}

void ChatLinkTest::statusIsNormalised_data()
{
    QTest::addColumn<QByteArray>("status");
    QTest::addColumn<QString>("normalised");

    // How the status reads is the core's (tests/core/tst_statusnumber.cpp); here the link keeps
    // what it reads.
    const QList<std::pair<const char*, const char*>> rows = {
        {"6", "6"}, {"6.000", "6"}, {"6.5", "6.5"}, {"abc", "0"}, {"1e400", "inf"},
    };
    for (const auto& [status, normalised] : rows)
        QTest::newRow(status) << QByteArray(status) << QString::fromLatin1(normalised);
}

void ChatLinkTest::statusIsNormalised()
{
    QFETCH(QByteArray, status);
    QFETCH(QString, normalised);

    FakeChatLibrary bridge;
    ChatLink link(bridge);
    QVERIFY(waitFor(link.openChatLink()));
    // Reported without any send under way: the link takes in a status whenever it comes.
    bridge.events->statusReported(status);
    QCOMPARE(link.dapiStatus(), normalised);
}

void ChatLinkTest::lastDeliveryWins_data()
{
    QTest::addColumn<QByteArrayList>("deliveries");
    QTest::addColumn<QString>("received");

    // Without a delivery the receiver is not called, unlike the empty delivery below, which is a
    // call that clears the text.
    QTest::newRow("none keeps the text") << QByteArrayList{} << QStringLiteral("before");
    QTest::newRow("one") << QByteArrayList{"chat"} << QStringLiteral("chat");
    QTest::newRow("two: the second")
        << QByteArrayList{"first", "second"} << QStringLiteral("second");
    QTest::newRow("empty empties it") << QByteArrayList{""} << QString();
    // The bytes F5 and 9A stand for U+00F5 and U+0161 in the code page; read as Latin-1, the
    // second would come out as a control character.
    QTest::newRow("code page") << QByteArrayList{"h\xF5g\x9A"}
                               << QString::fromUtf16(u"h\u00F5g\u0161");
}

void ChatLinkTest::lastDeliveryWins()
{
    QFETCH(QByteArrayList, deliveries);
    QFETCH(QString, received);

    FakeChatLibrary bridge;
    ChatLink link(bridge);
    QString worldsawaytext = QStringLiteral("before");
    // The view does not own the delivered bytes, so they are decoded into a string within the
    // call.
    link.setChatTextReceiver(
        [&](QByteArrayView text) { worldsawaytext = hgs::codepage::decode(text); });
    QVERIFY(waitFor(link.openChatLink()));
    for (const QByteArray& text : deliveries)
        bridge.events->textDelivered(text);
    QCOMPARE(worldsawaytext, received);
}

// Sets up a QCoreApplication without a GUI, which the timers and the event loop in these tests
// need.
QTEST_GUILESS_MAIN(ChatLinkTest)
#include "tst_chatlink.moc"
