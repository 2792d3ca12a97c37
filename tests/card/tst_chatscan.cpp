#include "cardtestkit.h"

#include <QTest>

using namespace hgs;
using namespace hgs::testing;

namespace {

const QString kRegistered = QStringLiteral("registered");
const QString kNoHost = QStringLiteral("No Host Detected!");
const QStringList kStartFields{"0", "0", "0", "0"};

QStringList fieldsOf(const CardState& state)
{
    return {state.report.firstPig, state.report.secondPig, state.report.resultCode,
            state.report.points};
}

} // namespace

class ChatScanTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QFile::remove(QStringLiteral("temp.tmp")); }

    // One scan over a chat, from a given host and player name.
    void scan_data()
    {
        QTest::addColumn<QStringList>("chat");
        QTest::addColumn<QString>("hostBefore");
        QTest::addColumn<QString>("nameBefore");
        QTest::addColumn<QString>("hostAfter");
        QTest::addColumn<QString>("nameAfter");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<bool>("displayed");

        const QString report = rollReport("Hoggy", "3", "5", "2", "15");
        const QStringList reported{"3", "5", "2", "15"};

        // Host detection.
        QTest::newRow("new host ends the scan before the name and the roll")
            << QStringList{announcement("Hoggy"), confirmation("Hoggy", "Bob"), report} << "_"
            << "_"
            << "Hoggy"
            << "_" << QStringList{kRegistered} << kStartFields << false;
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
        QTest::newRow("empty chat with host and name: display, fields kept")
            << QStringList{} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << kStartFields << true;
        QTest::newRow("announcement by the stored host is silent")
            << QStringList{announcement("Hoggy"), confirmation("Hoggy", "Bob"), report} << "Hoggy"
            << "_"
            << "Hoggy"
            << "Bob" << QStringList{} << reported << true;
        QTest::newRow("speaker differing in case alone is a new host")
            << QStringList{announcement("hoggy")} << "Hoggy"
            << "Bob"
            << "hoggy"
            << "Bob" << QStringList{kRegistered} << kStartFields << false;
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
        QTest::newRow("announcement by ESP: the prefix is part of the speaker")
            << QStringList{"ESP from Hoggy: " + kAnnouncement} << "_"
            << "_"
            << "ESP from Hoggy"
            << "_" << QStringList{kRegistered} << kStartFields << false;
        QTest::newRow("spaces around the speaker don't count")
            << QStringList{"   Hoggy   : " + kAnnouncement + "   "} << "_"
            << "_"
            << "Hoggy"
            << "_" << QStringList{kRegistered} << kStartFields << false;
        QTest::newRow("spaces inside the speaker count")
            << QStringList{"Hog gy: " + kAnnouncement} << "Hoggy"
            << "_"
            << "Hog gy"
            << "_" << QStringList{kRegistered} << kStartFields << false;
        QTest::newRow("line starting with a colon gives the empty speaker")
            << QStringList{": " + kAnnouncement} << "_"
            << "_"
            << ""
            << "_" << QStringList{kRegistered} << kStartFields << false;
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
        QTest::newRow("confirmation without the host's name is ignored")
            << QStringList{confirmation("Zed", "Bob"), report} << "Hoggy"
            << "_"
            << "Hoggy"
            << "_" << QStringList{} << kStartFields << false;
        QTest::newRow("first confirmation gives the name")
            << QStringList{confirmation("Hoggy", "Bob"), confirmation("Hoggy", "Carl")} << "Hoggy"
            << "_"
            << "Hoggy"
            << "Bob" << QStringList{} << kStartFields << true;
        QTest::newRow("a stored name is never replaced")
            << QStringList{confirmation("Hoggy", "Carl")} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << kStartFields << true;
        QTest::newRow("spaces around the name don't count")
            << QStringList{confirmation("Hoggy", "   Bob B   ")} << "Hoggy"
            << "_"
            << "Hoggy"
            << "Bob B" << QStringList{} << kStartFields << true;
        QTest::newRow("confirmation ending in the marker gives the empty name")
            << QStringList{"Hoggy: " + kConfirmation, report} << "Hoggy"
            << "_"
            << "Hoggy"
            << "" << QStringList{} << reported << true;
        QTest::newRow("the name taken is behind the first marker of the line")
            << QStringList{"Hoggy " + kNameMarker + "Early: " + kConfirmation + " Bob"} << "Hoggy"
            << "_"
            << "Hoggy"
            << "Early: " + kConfirmation + " Bob" << QStringList{} << kStartFields << true;
        QTest::newRow("a name of the unset marker leaves it to the next confirmation")
            << QStringList{confirmation("Hoggy", "_"), confirmation("Hoggy", "Bob")} << "Hoggy"
            << "_"
            << "Hoggy"
            << "Bob" << QStringList{} << kStartFields << true;

        // The roll pass.
        QTest::newRow("last roll report wins")
            << QStringList{rollReport("Hoggy", "1", "1", "0", "20"), report} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << reported << true;
        QTest::newRow("report from anybody but the host is ignored")
            << QStringList{report, rollReport("Zed", "4", "4", "1", "99")} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << reported << true;
        QTest::newRow("lower-case prefix is no ESP line")
            << QStringList{report, "esp from Hoggy: " + rollFields("4", "4", "1", "99")} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << reported << true;
        QTest::newRow("indented report with spaces around the sender")
            << QStringList{"   ESP from   Hoggy  : " + rollFields("4", "0", "1", "31") + "   "}
            << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << QStringList{"4", "0", "1", "31"} << true;
        QTest::newRow("marker twice: fields behind the first")
            << QStringList{"ESP from Hoggy: " + rollFields("1", "2", "3", "4 ") +
                           rollFields("5", "5", "5", "5")}
            << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{}
            << QStringList{"1", "2", "3", "4 " + rollFields("5", "5", "5", "5")} << true;
        QTest::newRow("report ending behind the marker empties all fields")
            << QStringList{"ESP from Hoggy: " + kRollMarker} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << QStringList{"", "", "", ""} << true;
        QTest::newRow("report cut short inside the fields")
            << QStringList{"ESP from Hoggy: " + kRollMarker + "3-PIG25-CO"} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << QStringList{"3", "5", "", ""} << true;
        QTest::newRow("space in a one-character field gives the empty text")
            << QStringList{rollReport("Hoggy", " ", "5", " ", "  15  ")} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << QStringList{"", "5", "", "15"} << true;

        // Lines that name nobody are passed over.
        QTest::newRow("announcement without a colon is no announcement")
            << QStringList{kAnnouncement + " now"} << "_"
            << "_"
            << "_"
            << "_" << QStringList{kNoHost} << kStartFields << false;
        QTest::newRow("announcement without a colon doesn't move the passes' start")
            << QStringList{announcement("Hoggy"), confirmation("Hoggy", "Bob"), report,
                           kAnnouncement}
            << "Hoggy"
            << "_"
            << "Hoggy"
            << "Bob" << QStringList{} << reported << true;
        QTest::newRow("ESP line without a colon has no sender")
            << QStringList{report, "ESP from Hoggy " + rollFields("4", "4", "1", "99")} << "Hoggy"
            << "Bob"
            << "Hoggy"
            << "Bob" << QStringList{} << reported << true;
    }
    void scan()
    {
        QFETCH(QStringList, chat);
        QFETCH(QString, hostBefore);
        QFETCH(QString, nameBefore);
        CardState start = withHost(hostBefore);
        start.playerName = nameBefore;
        CardRig rig(start);
        rig.bridge.chatText = chatText(chat);

        rig.card.update();
        const CardState& state = rig.card.state();

        QTEST(state.host, "hostAfter");
        QTEST(state.playerName, "nameAfter");
        QTEST(rig.screen.messages, "messages");
        QTEST(fieldsOf(state), "fields");
        QTEST(state.firstPigPicture.has_value(), "displayed");
    }

    void successiveScansSwitchBetweenTwoSpeakers()
    {
        CardRig rig;
        rig.bridge.chatText = chatText({announcement("A"), announcement("B")});
        QStringList hosts;
        for (int i = 0; i < 4; ++i) {
            rig.card.update();
            hosts.append(rig.card.state().host);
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
        QCOMPARE(rig.card.state().playerName, "Bob");

        rig.bridge.chatText = chatText({announcement("Sow"), confirmation("Sow", "Carl"),
                                        rollReport("Sow", "2", "2", "1", "40")});
        rig.card.update();
        rig.card.update();
        QCOMPARE(rig.card.state().host, "Sow");
        QCOMPARE(rig.card.state().playerName, "Bob");
        QCOMPARE(rig.card.state().totalPoints, "40");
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
        CardRig rig(withHost(QStringLiteral("Hoggy")));
        rig.bridge.chatText = chatText(chat);

        rig.card.update();

        QCOMPARE(rig.card.state().chatLines.count(), chat.size());
        QCOMPARE(rig.card.state().playerName, "Bob");
        QCOMPARE(fieldsOf(rig.card.state()), (QStringList{"3", "5", "2", "77"}));
        QCOMPARE(rig.card.state().currentRoll, "77");
    }
};

QTEST_GUILESS_MAIN(ChatScanTest)
#include "tst_chatscan.moc"
