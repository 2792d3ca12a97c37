// The three passes of the chat scan on their own, each over a chat's lines.

#include "cardtestkit.h"
#include "chatpasses.h"

#include <QTest>

using namespace hgs;
using namespace hgs::testing;

namespace {

const QString kZoe = QString::fromUtf16(u"Zo\u00EB \u0152");

} // namespace

class ChatPassesTest : public QObject {
    Q_OBJECT

private slots:
    void hostPass_data()
    {
        QTest::addColumn<QStringList>("chat");
        QTest::addColumn<QString>("hostname");
        QTest::addColumn<qsizetype>("announcementIndex");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("newHost");

        QTest::newRow("no announcement")
            << QStringList{"Hoggy: hello", confirmation("Hoggy", "Bob")} << "_" << qsizetype(0)
            << false << "";
        QTest::newRow("announcements of the known host: the last one's line")
            << QStringList{announcement("Hoggy"), "Pat: hi", announcement("Hoggy"), "Pat: bye"}
            << "Hoggy" << qsizetype(2) << false << "";
        QTest::newRow("the first speaker that differs ends the pass")
            << QStringList{announcement("Hoggy"), "Pat: hi", announcement("Sow"),
                           announcement("Boar")}
            << "Hoggy" << qsizetype(2) << true << "Sow";
        QTest::newRow("announcement without a colon is passed over")
            << QStringList{announcement("Hoggy"), kAnnouncement + " now"} << "Hoggy" << qsizetype(0)
            << false << "";
        QTest::newRow("speaker ends at the first colon, trimmed")
            << QStringList{"   Sow  : Boar: " + kAnnouncement} << "_" << qsizetype(0) << true
            << "Sow";
        QTest::newRow("the empty speaker is a host")
            << QStringList{"Pat: hi", ": " + kAnnouncement} << "_" << qsizetype(1) << true << "";
        QTest::newRow("an announcement broken by a line end is none")
            << QStringList{"Sow: Register now", "for " + kAnnouncement.mid(17)} << "_"
            << qsizetype(0) << false << "";
        QTest::newRow("announcement behind a line full of its last character")
            << QStringList{"Pat: " + QString(3000, QChar(0x00D7)),
                           "Pat: H" + QString(3000, QChar(0x00D7)), announcement("Sow")}
            << "_" << qsizetype(2) << true << "Sow";
        QTest::newRow("speaker in code page characters")
            << QStringList{announcement(kZoe)} << "Hoggy" << qsizetype(0) << true << kZoe;
        QTest::newRow("the same speaker in code page characters is the known host")
            << QStringList{announcement(kZoe)} << kZoe << qsizetype(0) << false << "";
        QTest::newRow("a host the code page can't write is no speaker")
            << QStringList{announcement("Hoggy?")} << QString::fromUtf16(u"Hoggy\u4E00")
            << qsizetype(0) << true << "Hoggy?";
    }
    void hostPass()
    {
        QFETCH(QStringList, chat);
        QFETCH(QString, hostname);
        QFETCH(bool, found);

        const HostPassResult result = hgs::hostPass(chatLines(chat), hostname);

        QTEST(result.announcementIndex, "announcementIndex");
        QCOMPARE(result.newHost.has_value(), found);
        if (found)
            QTEST(*result.newHost, "newHost");
    }

    void confirmedName_data()
    {
        QTest::addColumn<QStringList>("chat");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("name");

        QTest::newRow("the first confirmation that names the host")
            << QStringList{confirmation("Zed", "Ann"), confirmation("Hoggy", "Bob"),
                           confirmation("Hoggy", "Carl")}
            << qsizetype(0) << "Hoggy" << true << "Bob";
        QTest::newRow("confirmations before the first line are skipped")
            << QStringList{confirmation("Hoggy", "Old"), announcement("Hoggy"),
                           confirmation("Hoggy", "Bob")}
            << qsizetype(1) << "Hoggy" << true << "Bob";
        QTest::newRow("no confirmation names the host")
            << QStringList{confirmation("Zed", "Bob")} << qsizetype(0) << "Hoggy" << false << "";
        QTest::newRow("the unset marker as the name waits for the next one")
            << QStringList{confirmation("Hoggy", "_"), confirmation("Hoggy", "Bob")} << qsizetype(0)
            << "Hoggy" << true << "Bob";
        QTest::newRow("the unset marker alone gives no name")
            << QStringList{confirmation("Hoggy", "  _  ")} << qsizetype(0) << "Hoggy" << false
            << "";
        QTest::newRow("the host named anywhere in the line")
            << QStringList{"Zed: " + kConfirmation + " Bob of Hoggy's"} << qsizetype(0) << "Hoggy"
            << true << "Bob of Hoggy's";
        QTest::newRow("the name behind the first marker, to the line's end")
            << QStringList{"Hoggy " + kNameMarker + "Early: " + kConfirmation + " Bob"}
            << qsizetype(0) << "Hoggy" << true << "Early: " + kConfirmation + " Bob";
        QTest::newRow("a confirmation ending in the marker gives the empty name")
            << QStringList{"Hoggy: " + kConfirmation + "   "} << qsizetype(0) << "Hoggy" << true
            << "";
        QTest::newRow("name in code page characters")
            << QStringList{confirmation("Hoggy", kZoe)} << qsizetype(0) << "Hoggy" << true << kZoe;
        QTest::newRow("a host the code page can't write names no confirmation")
            << QStringList{confirmation("Hoggy?", "Bob")} << qsizetype(0)
            << QString::fromUtf16(u"Hoggy\u4E00") << false << "";
        QTest::newRow("a first line behind the chat gives no name")
            << QStringList{confirmation("Hoggy", "Bob")} << qsizetype(1) << "Hoggy" << false << "";
    }
    void confirmedName()
    {
        QFETCH(QStringList, chat);
        QFETCH(qsizetype, from);
        QFETCH(QString, host);
        QFETCH(bool, found);

        const std::optional<QString> name = hgs::confirmedName(chatLines(chat), from, host);

        QCOMPARE(name.has_value(), found);
        if (found)
            QTEST(*name, "name");
    }

    // A report gives its fields in the order pig, pig, result code, points.
    void lastRollReport_data()
    {
        QTest::addColumn<QStringList>("chat");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<QStringList>("fields");

        const QStringList none;
        QTest::newRow("the last report from the host")
            << QStringList{rollReport("Hoggy", "1", "1", "0", "20"),
                           rollReport("Hoggy", "3", "5", "2", "15"), "Pat: nice"}
            << qsizetype(0) << QStringList{"3", "5", "2", "15"};
        QTest::newRow("a later report from anybody else doesn't count")
            << QStringList{rollReport("Hoggy", "3", "5", "2", "15"),
                           rollReport("Zed", "4", "4", "1", "99"),
                           "esp from Hoggy: " + rollFields("4", "4", "1", "99"),
                           "ESP from Hoggy " + rollFields("4", "4", "1", "99")}
            << qsizetype(0) << QStringList{"3", "5", "2", "15"};
        QTest::newRow("reports before the first line are skipped")
            << QStringList{rollReport("Hoggy", "3", "5", "2", "15"), announcement("Hoggy")}
            << qsizetype(1) << none;
        QTest::newRow("indented, with spaces around the sender")
            << QStringList{"   ESP from   Hoggy  : " + rollFields("4", "0", "1", "31") + "   "}
            << qsizetype(0) << QStringList{"4", "0", "1", "31"};
        QTest::newRow("fields behind the first marker")
            << QStringList{"ESP from Hoggy: " + rollFields("1", "2", "3", "4 ") +
                           rollFields("5", "5", "5", "5")}
            << qsizetype(0) << QStringList{"1", "2", "3", "4 " + rollFields("5", "5", "5", "5")};
        QTest::newRow("a report that ends behind the marker has empty fields")
            << QStringList{"ESP from Hoggy: " + kRollMarker} << qsizetype(0)
            << QStringList{"", "", "", ""};
        QTest::newRow("fields behind the line's end are empty")
            << QStringList{"ESP from Hoggy: " + kRollMarker + "3-PIG25-CO"} << qsizetype(0)
            << QStringList{"3", "5", "", ""};
        QTest::newRow("a space in a one-character field gives the empty text")
            << QStringList{rollReport("Hoggy", " ", "5", " ", "  15  ")} << qsizetype(0)
            << QStringList{"", "5", "", "15"};
        // The roll pass searches backwards in windows of 64 KiB; a report far back in the chat,
        // and one that the first window's border cuts through, are found all the same.
        const QString report = rollReport("Hoggy", "3", "5", "2", "15");
        QStringList farBack{report};
        for (int i = 0; i < 5000; ++i)
            farBack.append(QStringLiteral("Pat: chatter %1, and so on").arg(i));
        QTest::newRow("a report far back in a long chat")
            << farBack << qsizetype(0) << QStringList{"3", "5", "2", "15"};
        // The marker starts 16 bytes into the chat; the window ends at the chat's end, 65,559
        // bytes on, so its border lies 7 bytes into the marker.
        const qsizetype fillerLength = 65559 - report.size() - 2;
        QTest::newRow("a report across a search window's border")
            << QStringList{report, QStringLiteral("Pat: ") + QString(fillerLength - 5, u'x')}
            << qsizetype(0) << QStringList{"3", "5", "2", "15"};
        QTest::newRow("points in code page characters")
            << QStringList{rollReport("Hoggy", "0", "6", "2", kZoe)} << qsizetype(0)
            << QStringList{"0", "6", "2", kZoe};
    }
    void lastRollReport()
    {
        QFETCH(QStringList, chat);
        QFETCH(qsizetype, from);
        QFETCH(QStringList, fields);

        const std::optional<RollReport> report =
            hgs::lastRollReport(chatLines(chat), from, QStringLiteral("Hoggy"));

        QCOMPARE(report.has_value(), !fields.isEmpty());
        if (report)
            QCOMPARE((QStringList{report->firstPig, report->secondPig, report->resultCode,
                                  report->points}),
                     fields);
    }
};

QTEST_APPLESS_MAIN(ChatPassesTest)
#include "tst_chatpasses.moc"
