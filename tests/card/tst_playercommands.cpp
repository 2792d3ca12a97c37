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

namespace {

// What the card did, in order: "fetch", "box <text>", "send <target>".
struct EventLog {
    explicit EventLog(CardRig& rig)
    {
        rig.bridge.onFetch = [this] { events.append(QStringLiteral("fetch")); };
        rig.bridge.onSend = [this](const std::string& target, const std::string&) {
            events.append(QStringLiteral("send ") + QString::fromStdString(target));
        };
        rig.screen.onMessage = [this](const QString& text) {
            events.append(QStringLiteral("box ") + text);
        };
    }
    QStringList events;
};

void runCommand(Card& card, const QString& command)
{
    if (command == "update")
        card.update();
    else if (command == "roll")
        card.roll();
    else if (command == "pass")
        card.pass();
    else if (command == "register")
        card.registerPlayer();
    else
        QFAIL("unknown command");
}

// An open card whose busy answers (the first attempt's "6") wait until the test lets them go on.
struct HeldWaitRig {
    HeldWaitRig()
    {
        library.statuses.assign({"6", "0"});
        loop.holdRuns = true;
        card.open();
    }

    // Lets the held wait go on.
    void waitOver() { QCOMPARE(loop.runHeld(), 1); }

    FakeChatLibrary library;
    FakeEventLoop loop;
    ChatLink link{library, loop, codepage::ansiCodePage()};
    CardSurroundings around;
    Card card{link, around.cardLoop, around.scratch, around.news.observer(),
              withHost(QStringLiteral("Hoggy"))};
    RecordingScreen screen{around.news, card};
};

} // namespace

class PlayerCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QFile::remove(QStringLiteral("temp.tmp")); }

    // What a command does, in order: its sends and scans, its boxes, and the state the screen is
    // told ("state <host> <current roll>") before each box, so that the player reads the box
    // beside the card as it stands, and once more when the command is done.
    void commandRunsInOrder_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("hostBefore");
        QTest::addColumn<QStringList>("chat");
        QTest::addColumn<QStringList>("events");

        const QStringList withHost{announcement("Hoggy"), confirmation("Hoggy", "Bob"),
                                   rollReport("Hoggy", "3", "5", "2", "15")};
        const QStringList noHost{"Someone: hello"};

        QTest::newRow("update, no host")
            << "update"
            << "_" << noHost
            << QStringList{"fetch", "state _ 0", "box No Host Detected!", "state _ 0"};
        QTest::newRow("update, host known, nothing to say")
            << "update"
            << "Hoggy" << withHost << QStringList{"fetch", "state Hoggy 15"};
        QTest::newRow("roll sends, then scans")
            << "roll"
            << "Hoggy" << withHost << QStringList{"send Hoggy", "fetch", "state Hoggy 15"};
        QTest::newRow("roll without a host goes to the marker")
            << "roll"
            << "_" << noHost
            << QStringList{"send _", "fetch", "state _ 0", "box No Host Detected!", "state _ 0"};
        QTest::newRow("pass sends, then scans")
            << "pass"
            << "Hoggy" << withHost << QStringList{"send Hoggy", "fetch", "state Hoggy 15"};
        QTest::newRow("pass without a host goes to the marker")
            << "pass"
            << "_" << noHost
            << QStringList{"send _", "fetch", "state _ 0", "box No Host Detected!", "state _ 0"};
        QTest::newRow("register with a known host scans, then sends")
            << "register"
            << "Hoggy" << withHost << QStringList{"fetch", "send Hoggy", "state Hoggy 15"};
        QTest::newRow("register finding the host: its name beside the box, then sends")
            << "register"
            << "_" << withHost
            << QStringList{"fetch", "state Hoggy 0", "box registered", "send Hoggy",
                           "state Hoggy 0"};
        QTest::newRow("register without a host sends nothing")
            << "register"
            << "_" << noHost
            << QStringList{"fetch", "state _ 0", "box No Host Detected!", "state _ 0"};
        QTest::newRow("register to the empty host name")
            << "register"
            << "_" << QStringList{": " + kAnnouncement}
            << QStringList{"fetch", "state  0", "box registered", "send ", "state  0"};
    }
    void commandRunsInOrder()
    {
        QFETCH(QString, command);
        QFETCH(QString, hostBefore);
        QFETCH(QStringList, chat);
        CardRig rig(withHost(hostBefore));
        rig.bridge.chatText = chatText(chat);
        EventLog log(rig);
        rig.screen.onState = [&](const CardState& state) {
            log.events.append(QStringLiteral("state ") + toQString(state.host) + u' ' +
                              toQString(state.currentRoll));
        };

        runCommand(rig.card, command);

        QTEST(log.events, "events");
    }

    // The bytes that go out, against the command tables.
    void commandBytes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("roll") << "roll"
                              << QByteArray("\x8C\x52\x4F\x4C\x4C\x74\x68\x65\x70\x69\x67\x73\x9C");
        QTest::newRow("pass") << "pass" << QByteArray("\x8C\x48\x4F\x47\x73\x6E\x6F\x72\x74\x9C");
        QTest::newRow("register")
            << "register" << QByteArray("\xAE\x65\x67\x69\x73\x74\x65\x72\xB5\x20\x70\x6C\x7A\xAF");
    }
    void commandBytes()
    {
        QFETCH(QString, command);
        QFETCH(QByteArray, bytes);
        CardRig rig(withHost(QStringLiteral("Hoggy")));
        rig.bridge.chatText = chatText({announcement("Hoggy")});

        runCommand(rig.card, command);

        const QList<std::pair<QByteArray, QByteArray>> sends = sendsOf(rig.bridge);
        QCOMPARE(sends.size(), 1);
        QCOMPARE(sends.first().first, QByteArray("Hoggy"));
        QCOMPARE(sends.first().second, bytes);
        QCOMPARE(rig.bridge.calls.back().function,
                 std::string(command == "register" ? "DapiCommunicate" : "DapiGetAllText"));
    }

    // A roll's report that the host writes while the roll is sent is on the card at once.
    void rollShowsTheReportTheHostWrote()
    {
        CardRig rig(withHost(QStringLiteral("Hoggy")));
        const QStringList chat{announcement("Hoggy"), confirmation("Hoggy", "Bob")};
        rig.bridge.chatText = chatText(chat);
        rig.bridge.onSend = [&](const std::string&, const std::string&) {
            rig.bridge.chatText =
                chatText(chat + QStringList{rollReport("Hoggy", "0", "2", "2", "5")});
        };

        rig.card.roll();

        QCOMPARE(rig.card.state().firstPigPicture, 0);
        QCOMPARE(rig.card.state().secondPigPicture, 2);
        QCOMPARE(toQString(rig.card.state().currentRoll), "5");
    }

    // A request the chat client stayed too busy for is told, and the command goes on as usual.
    void unsentRequestIsTold_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("busyAnswers");
        QTest::addColumn<QStringList>("events");

        const int cap = ChatLink::kMaxSendAttempts;
        const QStringList allSends(cap, QStringLiteral("send Hoggy"));
        const QString busy = QStringLiteral("box The chat client stayed busy: your ");
        QTest::newRow("roll") << "roll" << cap
                              << allSends +
                                     QStringList{busy + "roll was not sent to the host.", "fetch"};
        QTest::newRow("pass") << "pass" << cap
                              << allSends +
                                     QStringList{busy + "pass was not sent to the host.", "fetch"};
        QTest::newRow("register") << "register" << cap
                                  << QStringList{"fetch"} + allSends +
                                         QStringList{busy +
                                                     "registration was not sent to the host."};
        QTest::newRow("taken at the last attempt")
            << "roll" << cap - 1 << allSends + QStringList{"fetch"};
    }
    void unsentRequestIsTold()
    {
        QFETCH(QString, command);
        QFETCH(int, busyAnswers);
        CardRig rig(withHost(QStringLiteral("Hoggy")));
        rig.bridge.chatText = chatText({announcement("Hoggy"), confirmation("Hoggy", "Bob")});
        rig.bridge.statuses.assign(std::size_t(busyAnswers), "6");
        rig.bridge.statuses.push_back("0");
        EventLog log(rig);

        runCommand(rig.card, command);

        QTEST(log.events, "events");
    }

    // A request made while a command waits (here on the busy back-off) runs once that command
    // has ended, in the order of the requests; a request made during an end is dropped.
    void requestsMeanwhileWaitTheirTurn()
    {
        HeldWaitRig rig;
        Card& card = rig.card;
        rig.library.chatText = chatText({announcement("Hoggy"), confirmation("Hoggy", "Bob")});
        QStringList events;
        rig.library.onFetch = [&] { events.append(QStringLiteral("fetch")); };
        rig.library.onSend = [&](const std::string&, const std::string& text) {
            events.append(QStringLiteral("send ") + codepage::decode(toByteArrayView(text)));
        };

        card.roll();
        QVERIFY(card.isBusy());
        card.update();
        card.pass();
        QCOMPARE(events, QStringList{"send " + QString::fromUtf16(u"\u0152ROLLthepigs\u0153")});

        rig.waitOver();

        QTRY_VERIFY(!card.isBusy());
        QCOMPARE(
            events,
            (QStringList{"send " + QString::fromUtf16(u"\u0152ROLLthepigs\u0153"),
                         "send " + QString::fromUtf16(u"\u0152ROLLthepigs\u0153"), "fetch", "fetch",
                         "send " + QString::fromUtf16(u"\u0152HOGsnort\u0153"), "fetch"}));
    }

    // The end stops the command where it waits: no further attempt, no scan, no box, nothing
    // that waited; then the link is closed.
    void endStopsTheCommandWhereItWaits()
    {
        HeldWaitRig rig;
        Card& card = rig.card;
        int ended = 0;
        QObject::connect(&rig.around.news, &CardSignals::ended, [&] { ++ended; });
        card.roll();
        card.update();

        card.end();
        rig.waitOver();
        card.pass();

        QCOMPARE(ended, 1);
        QVERIFY(!card.isBusy());
        QCOMPARE(functionNamesOf(rig.library),
                 (QByteArrayList{"InitDDE", "DapiRegister", "DapiCommunicate", "DapiUnregister",
                                 "KillDDE"}));
        QVERIFY(rig.screen.messages.isEmpty());
    }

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

    // A library that runs the window's messages inside its calls may deliver a click, or the
    // end, from inside a call: no second call starts inside it; what came waits its turn.
    void workFromInsideALibraryCallWaitsItsTurn_data()
    {
        QTest::addColumn<QString>("inside");
        QTest::addColumn<QByteArrayList>("calls");

        QTest::newRow("a click") << "click"
                                 << QByteArrayList{"InitDDE", "DapiRegister", "DapiGetAllText",
                                                   "DapiCommunicate", "DapiGetAllText"};
        QTest::newRow("the end") << "end"
                                 << QByteArrayList{"InitDDE", "DapiRegister", "DapiGetAllText",
                                                   "DapiUnregister", "KillDDE"};
        QTest::newRow("a click, then the end")
            << "click, end"
            << QByteArrayList{"InitDDE", "DapiRegister", "DapiGetAllText", "DapiUnregister",
                              "KillDDE"};
    }
    void workFromInsideALibraryCallWaitsItsTurn()
    {
        QFETCH(QString, inside);
        CardRig rig(withHost(QStringLiteral("Hoggy")));
        rig.bridge.chatText = chatText({announcement("Hoggy"), confirmation("Hoggy", "Bob")});
        QSignalSpy ended(&rig.news, &CardSignals::ended);
        bool delivered = false;
        rig.bridge.onFetch = [&] {
            if (std::exchange(delivered, true))
                return;
            if (inside.contains("click"))
                rig.card.roll();
            if (inside.contains("end"))
                rig.card.end();
        };

        rig.card.update();

        QTRY_VERIFY(!rig.card.isBusy());
        QTEST(functionNamesOf(rig.bridge), "calls");
        QCOMPARE(rig.bridge.nestedCalls, 0);
        QCOMPARE(ended.size(), inside.contains("end") ? 1 : 0);
        QVERIFY(rig.screen.messages.isEmpty());
    }

    // What follows a message runs once the player has closed it, never when the end withdrew it.
    void whatFollowsAMessageWaitsForItsClose_data()
    {
        QTest::addColumn<bool>("endsFirst");
        QTest::newRow("closed by the player") << false;
        QTest::newRow("withdrawn by the end") << true;
    }
    void whatFollowsAMessageWaitsForItsClose()
    {
        QFETCH(bool, endsFirst);
        CardRig rig;
        QObject::disconnect(&rig.news, &CardSignals::messageForPlayer, nullptr, nullptr);
        int shown = 0;
        QObject::connect(&rig.news, &CardSignals::messageForPlayer, &rig.news, [&] { ++shown; });
        int followed = 0;

        rig.card.tell(u"notice", [&] { ++followed; });
        QTRY_COMPARE(shown, 1);
        QCOMPARE(followed, 0);
        if (endsFirst)
            rig.card.end();
        rig.card.messageClosed();

        QCOMPARE(followed, endsFirst ? 0 : 1);
        QVERIFY(!rig.card.isBusy());
    }

    // A message that the card tells waits for the command under way, and comes before the
    // requests made meanwhile.
    void messagesComeBeforeWaitingRequests()
    {
        CardRig rig(withHost(QStringLiteral("Hoggy")));
        rig.bridge.chatText = chatText({announcement("Hoggy"), confirmation("Hoggy", "Bob")});
        EventLog log(rig);
        std::function<void()> closeBox;
        rig.screen.onMessage = [&](const QString& text) {
            log.events.append(QStringLiteral("box ") + text);
        };
        QObject::disconnect(&rig.news, &CardSignals::messageForPlayer, nullptr, nullptr);
        QObject::connect(&rig.news, &CardSignals::messageForPlayer, &rig.news,
                         [&](const QString& text) {
                             log.events.append(QStringLiteral("box ") + text);
                             closeBox = [&] { rig.card.messageClosed(); };
                         });
        rig.card.tell(u"first");
        QTRY_VERIFY(closeBox);

        rig.card.update();
        rig.card.tell(u"second");
        std::exchange(closeBox, {})();
        QTRY_VERIFY(closeBox);
        std::exchange(closeBox, {})();

        QTRY_VERIFY(!rig.card.isBusy());
        QCOMPARE(log.events, (QStringList{"box first", "box second", "fetch"}));
    }

    // A request made by a slot of idle, as the work has just run out, runs all the same.
    void requestFromASlotOfIdleRuns()
    {
        CardRig rig(withHost(QStringLiteral("Hoggy")));
        int asked = 0;
        QObject::connect(&rig.news, &CardSignals::idle, &rig.news, [&] {
            if (asked++ == 0)
                rig.card.update();
        });

        rig.card.update();

        QCOMPARE(functionNamesOf(rig.bridge),
                 (QByteArrayList{"InitDDE", "DapiRegister", "DapiGetAllText", "DapiGetAllText"}));
        QVERIFY(!rig.card.isBusy());
    }

    void eachRegisterSendsAgain()
    {
        CardRig rig(withHost(QStringLiteral("Hoggy")));
        rig.bridge.chatText = chatText({announcement("Hoggy")});
        rig.card.registerPlayer();
        rig.card.registerPlayer();
        QCOMPARE(sendsOf(rig.bridge).size(), 2);
    }
};

QTEST_GUILESS_MAIN(PlayerCommandsTest)
#include "tst_playercommands.moc"
