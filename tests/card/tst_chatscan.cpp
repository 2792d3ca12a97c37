/*
 * Runs the card's scan over scripted chats and checks what it makes of them: host, player name,
 * roll fields, messages and pictures. A test puts a chat into the rig's fake library, calls
 * update() and reads the card's state, which is complete when the call returns. A scan settles the
 * host first, then the name, then the roll report. A new or missing host ends it with a message, a
 * missing name ends it silently. Host and name carry over between the updates of one rig, so
 * learning both from a fresh card takes two updates.
 */
#include "cardtestkit.h"

#include <QTest>

using namespace hgs;
using namespace hgs::testing;

namespace {

const QString kRegistered = QStringLiteral("registered");
const QString kNoHost = QStringLiteral("No Host Detected!");
// A scan that takes no report leaves these. The reports in the rows start with 1 or 3, so a report
// taken by mistake shows.
const QStringList kStartFields{"0", "0", "0", "0"};

} // namespace

class ChatScanTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QFile::remove(QStringLiteral("temp.tmp")); }

    void startState()
    {
        CardRig rig;
        const CardState& state = rig.card.state();
        // "_" stands for a host or name not known yet. The empty text does not: it counts as
        // known, as rows of the scan test show.
        QCOMPARE(toQString(state.host), "_");
        QCOMPARE(toQString(state.playerName), "_");
        // The four roll fields, the total and the current roll make the six zeros.
        QCOMPARE((fieldsOf(state) +
                  QStringList{toQString(state.totalPoints), toQString(state.currentRoll)}),
                 QStringList(6, "0"));
        // The line list is empty although the chat text already holds "Text1", because it takes a
        // scan to fill the list.
        QVERIFY(state.chatLines.isEmpty());
        QCOMPARE(chatTextOf(state), "Text1");
        QVERIFY(!state.firstPigPicture && !state.secondPigPicture);
    }

    // One scan over a chat, from a given host and player name.
    void scan_data()
    {
        // A row gives the chat's lines, host and name before and after the scan, the messages, the
        // four roll fields, and whether the scan got as far as showing the pigs.
        QTest::addColumn<QStringList>("chat");
        QTest::addColumn<QString>("hostBefore");
        QTest::addColumn<QString>("nameBefore");
        QTest::addColumn<QString>("hostAfter");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("displayed");

        // The text ends in "3-PIG25-CODE2-PNTS15": the tag is "-PIG2" and the 5 after it is the
        // second pig, which gives 3, 5, 2 and 15.
        const QString report = rollReport("Hoggy", "3", "5", "2", "15");
        const QStringList reported{"3", "5", "2", "15"};

        // Host detection.
        QTest::newRow("new host ends the scan before the name and the roll")
            << QStringList{announcement("Hoggy"), confirmation("Hoggy", "Bob"), report} << "_"
            << "_"
            << "Hoggy"
            << "_" << QStringList{kRegistered} << kStartFields << false;
        // The other lines name Hoggy, but only an announcement makes a speaker the host.
        QTest::newRow("no announcement and no host")
            << QStringList{confirmation("Hoggy", "Bob"), report} << "_"
            << "_"
            << "_"
            << "_" << QStringList{kNoHost} << kStartFields << false;
        QTest::newRow("empty chat and no host")
            << QStringList{} << "_"
            << "_"
            << "_"
            << "_" << QStringList{kNoHost} << kStartFields << false;
        // Display depends on a known host and name, not on a report: the pictures appear while the
        // fields stay at 0.
        QTest::newRow("empty chat with host and name: display, fields kept")
            << QStringList{} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << kStartFields << true;
        // The same chat as in the first row. As the host is already known, one scan goes on to the
        // name and the report.
        QTest::newRow("announcement by the stored host is silent")
            << QStringList{announcement("Hoggy"), confirmation("Hoggy", "Bob"), report} << "Hoggy"
            << "_"
            << "Hoggy"
            << "Bob" << QStringList{} << reported << true;
        // A's line matches the stored host and is passed over, so B becomes the host. That ends
        // the scan, and the name stays "_".
        QTest::newRow("two speakers: first that differs, from A")
            << QStringList{announcement("A"), announcement("B")} << "A"
            << "_"
            << "B"
            << "_" << QStringList{kRegistered} << kStartFields << false;
        QTest::newRow("two speakers: first that differs, from B")
            << QStringList{announcement("A"), announcement("B")} << "B"
            << "_"
            << "A"
            << "_" << QStringList{kRegistered} << kStartFields << false;
        // The speaker before ": " is empty and equals the stored host, so no message comes. Zed's
        // confirmation counts too, since the empty host is found in any line.
        QTest::newRow("empty host is known and in every line")
            << QStringList{": " + kAnnouncement, "Zed: " + kConfirmation + " Bob",
                           rollReport("", "1", "2", "0", "9")}
            << ""
            << "_"
            << ""
            << "Bob" << QStringList{} << QStringList{"1", "2", "0", "9"} << true;

        // Where the name pass and the roll pass start.
        QTest::newRow("lines before the last announcement are ignored")
            << QStringList{confirmation("Hoggy", "Old"), rollReport("Hoggy", "1", "1", "2", "5"),
                           announcement("Hoggy"), confirmation("Hoggy", "Bob"), report}
            << "Hoggy"
            << "_"
            << "Hoggy"
            << "Bob" << QStringList{} << reported << true;
        QTest::newRow("report only before the last announcement: fields kept")
            << QStringList{report, announcement("Hoggy")} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << kStartFields << true;
        QTest::newRow("no announcement any more: passes start at line 0")
            << QStringList{confirmation("Hoggy", "Bob"), report} << "Hoggy"
            << "_"
            << "Hoggy"
            << "Bob" << QStringList{} << reported << true;

        // The name pass.
        QTest::newRow("no confirmation ends silently")
            << QStringList{announcement("Hoggy"), report} << "Hoggy"
            << "_"
            << "Hoggy"
            << "_" << QStringList{} << kStartFields << false;
        QTest::newRow("a stored name is never replaced")
            << QStringList{confirmation("Hoggy", "Carl")} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << kStartFields << true;
        // Nothing follows the marker, so the name becomes empty. That is a known name, and the
        // scan goes on to the report.
        QTest::newRow("confirmation ending in the marker gives the empty name")
            << QStringList{"Hoggy: " + kConfirmation, report} << "Hoggy"
            << "_"
            << "Hoggy"
            << "" << QStringList{} << reported << true;

        // The passes' own cases, the speaker's, the name's and the report's, are tested on the
        // passes (tests/core/tst_chatpasses.cpp); the rows here show what the card makes of what
        // they find.
    }
    void scan()
    {
        QFETCH(QStringList, chat);
        QFETCH(QString, hostBefore);
        QFETCH(QString, nameBefore);
        CardState start = withHost(hostBefore);
        start.playerName = toU16String(nameBefore);
        CardRig rig(start);
        rig.bridge.chatText = chatText(chat);

        rig.card.update();
        const CardState& state = rig.card.state();

        QTEST(toQString(state.host), "hostAfter");
        QTEST(toQString(state.playerName), "nameAfter");
        QTEST(rig.screen.messages, "messages");
        QTEST(fieldsOf(state), "fields");
        // The first pig's picture stands for the whole display; a fresh card has none.
        QTEST(state.firstPigPicture.has_value(), "displayed");
    }

    void successiveScansSwitchBetweenTwoSpeakers()
    {
        // The host starts as "_", so the first scan takes A, the first speaker that differs. The
        // second passes over A and takes B, the third takes A again. The recording screen closes
        // each message at once.
        CardRig rig;
        rig.bridge.chatText = chatText({announcement("A"), announcement("B")});
        QStringList hosts;
        for (int i = 0; i < 4; ++i) {
            rig.card.update();
            hosts.append(toQString(rig.card.state().host));
        }
        QCOMPARE(hosts, (QStringList{"A", "B", "A", "B"}));
        QCOMPARE(rig.screen.messages, QStringList(4, kRegistered));
    }

    void nameKeptAcrossScansAndHostChange()
    {
        CardRig rig;
        rig.bridge.chatText = chatText({announcement("Hoggy"), confirmation("Hoggy", "Bob")});
        rig.card.update(); // learns the host
        rig.card.update(); // learns the name
        QCOMPARE(toQString(rig.card.state().playerName), "Bob");

        // The first update only switches the host to Sow. The second reads the report, and passes
        // over Carl because Bob is already stored.
        rig.bridge.chatText = chatText({announcement("Sow"), confirmation("Sow", "Carl"),
                                        rollReport("Sow", "2", "2", "1", "40")});
        rig.card.update();
        rig.card.update();
        QCOMPARE(toQString(rig.card.state().host), "Sow");
        QCOMPARE(toQString(rig.card.state().playerName), "Bob");
        QCOMPARE(toQString(rig.card.state().totalPoints), "40");
    }

    // Line positions are not limited to 16 bits: the announcement, the confirmation and the
    // latest report all stand beyond line 32,767.
    void scanCoversEveryLine()
    {
        QStringList chat;
        for (int i = 0; i < 40000; ++i)
            chat.append(rollReport("Hoggy", "1", "1", "2", QString::number(i)));
        chat.append(announcement("Hoggy"));
        chat.append(confirmation("Hoggy", "Bob"));
        for (int i = 0; i < 40000; ++i)
            chat.append(QStringLiteral("Someone: chatter %1").arg(i));
        chat.append(rollReport("Hoggy", "3", "5", "2", "77"));
        // The stored host lets a single update reach the name and the report.
        CardRig rig(withHost(QStringLiteral("Hoggy")));
        rig.bridge.chatText = chatText(chat);

        rig.card.update();

        // The count is 80,003: the line end that closes the scratch file adds no empty line.
        QCOMPARE(rig.card.state().chatLines.count(), chat.size());
        QCOMPARE(toQString(rig.card.state().playerName), "Bob");
        QCOMPARE(fieldsOf(rig.card.state()), (QStringList{"3", "5", "2", "77"}));
        QCOMPARE(toQString(rig.card.state().currentRoll), "77");
    }
};

QTEST_GUILESS_MAIN(ChatScanTest)
#include "tst_chatscan.moc"
