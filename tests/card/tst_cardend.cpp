// The card's end on Qt's own event loop (QtEventLoop), with real time: the end's wait for the
// call under way, and the end from the card's news carried as Qt signals. The card's commands,
// queue and messages are the core's tests' (tests/core/tst_card.cpp).

#include "cardtestkit.h"
#include "codepage.h"
#include "fakelibraryviews.h"
#include "qteventloop.h"
#include "qtstrings.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace hgs;
using namespace hgs::testing;

class CardEndTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QFile::remove(QStringLiteral("temp.tmp")); }

    // The end lets the library call under way return and closes the link after it, as far as
    // the library answers within a second of the end: only then is the call given up, and the
    // close's calls return unmade. The command itself goes no further than that call.
    void endWaitsForTheCallUnderWay_data()
    {
        QTest::addColumn<int>("returnsAfter"); // ms after the end; -1: never
        QTest::addColumn<QByteArrayList>("calls");
        QTest::addColumn<int>("givenUp");

        const QByteArrayList opened{"InitDDE", "DapiRegister", "DapiGetAllText"};
        QTest::newRow("the call returns at once")
            << 0 << opened + QByteArrayList{"DapiUnregister", "KillDDE"} << 0;
        QTest::newRow("the call returns within the second")
            << 400 << opened + QByteArrayList{"DapiUnregister", "KillDDE"} << 0;
        QTest::newRow("the call outlasts the second") << -1 << opened << 1;
    }
    void endWaitsForTheCallUnderWay()
    {
        QFETCH(int, returnsAfter);
        FakeChatLibrary library;
        library.holdFetch = true;
        hgs::QtEventLoop loop;
        ChatLink link(library, loop, hgs::codepage::ansiCodePage());
        CardSurroundings around;
        Card card(link, loop, around.scratch, around.news.observer());
        RecordingScreen screen(around.news, card);
        QSignalSpy ended(&around.news, &CardSignals::ended);
        card.open();
        card.update();
        QVERIFY(library.fetchHeld());

        card.end();
        QCOMPARE(functionNamesOf(library),
                 (QByteArrayList{"InitDDE", "DapiRegister", "DapiGetAllText"}));
        QVERIFY(ended.isEmpty());
        if (returnsAfter >= 0) {
            QTest::qWait(returnsAfter);
            QCOMPARE(library.givenUp, 0);
            library.returnFetch();
            QCOMPARE(ended.size(), 1);
        } else {
            QTest::qWait(800);
            QCOMPARE(library.givenUp, 0);
            QVERIFY(ended.isEmpty());
            QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 2000);
        }

        QTEST(functionNamesOf(library), "calls");
        QTEST(library.givenUp, "givenUp");
        QVERIFY(screen.messages.isEmpty());
        QCOMPARE(screen.statesShown, 0);
        QVERIFY(!card.isBusy());
    }

    // The end is safe from a slot of the card's own signals, at any point of a command: a
    // command that went straight through, or one that goes on from the event loop (a busy answer
    // first, waited out on the real timer). The command stops there, the box is withdrawn, and
    // the link is closed.
    void endFromTheCardsOwnSignal_data()
    {
        QTest::addColumn<QString>("signal");
        QTest::addColumn<bool>("fromTheEventLoop");
        QTest::addColumn<QByteArrayList>("calls");
        QTest::addColumn<int>("boxes");

        const QByteArrayList straight{"InitDDE",        "DapiRegister",   "DapiCommunicate",
                                      "DapiGetAllText", "DapiUnregister", "KillDDE"};
        const QByteArrayList resumed{"InitDDE",         "DapiRegister",   "DapiCommunicate",
                                     "DapiCommunicate", "DapiGetAllText", "DapiUnregister",
                                     "KillDDE"};
        QTest::newRow("message, straight through") << "message" << false << straight << 1;
        QTest::newRow("message, from the event loop") << "message" << true << resumed << 1;
        QTest::newRow("state, straight through") << "state" << false << straight << 0;
        QTest::newRow("state, from the event loop") << "state" << true << resumed << 0;
        QTest::newRow("idle, straight through") << "idle" << false << straight << 1;
    }
    void endFromTheCardsOwnSignal()
    {
        QFETCH(QString, signal);
        QFETCH(bool, fromTheEventLoop);
        FakeChatLibrary library;
        if (fromTheEventLoop)
            library.statuses.assign({"6", "0"});
        hgs::QtEventLoop loop;
        ChatLink link(library, loop, hgs::codepage::ansiCodePage());
        CardSurroundings around;
        CardSignals& news = around.news;
        Card card(link, loop, around.scratch, news.observer());
        QSignalSpy ended(&news, &CardSignals::ended);
        QSignalSpy withdrawn(&news, &CardSignals::messageWithdrawn);
        int boxes = 0;
        QObject::connect(&news, &CardSignals::messageForPlayer, &news, [&] {
            ++boxes;
            if (signal == "message")
                card.end();
            else
                card.messageClosed();
        });
        if (signal == "state")
            QObject::connect(&news, &CardSignals::stateChanged, &news, [&card] { card.end(); });
        card.open();
        if (signal == "idle")
            QObject::connect(&news, &CardSignals::idle, &news, [&card] { card.end(); });

        // With no host known, the scan after the send says so in a box.
        card.roll();

        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(!card.isBusy());
        QTEST(functionNamesOf(library), "calls");
        QTEST(boxes, "boxes");
        QCOMPARE(withdrawn.size(), signal == "message" ? 1 : 0);
        // Nothing of the command, and no request, runs after the end.
        card.update();
        QTest::qWait(50);
        QTEST(functionNamesOf(library), "calls");
        QCOMPARE(ended.size(), 1);
    }
};

QTEST_GUILESS_MAIN(CardEndTest)
#include "tst_cardend.moc"
