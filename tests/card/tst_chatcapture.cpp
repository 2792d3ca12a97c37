#include "cardtestkit.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace hgs;
using namespace hgs::testing;

class ChatCaptureTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QFile::remove(QStringLiteral("temp.tmp")); }

    void linesOfTheChat_data()
    {
        QTest::addColumn<QByteArray>("chat");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("CR LF line ends")
            << QByteArray("one\r\ntwo\r\n") << QStringList{"one", "two"};
        QTest::newRow("last line without a line end")
            << QByteArray("one\r\ntwo") << QStringList{"one", "two"};
        QTest::newRow("empty text") << QByteArray() << QStringList{};
        QTest::newRow("blank and spaces-only lines dropped")
            << QByteArray("\r\n   \r\none\r\n\r\n  ") << QStringList{"one"};
        QTest::newRow("tab line kept") << QByteArray("\t\r\none") << QStringList{"\t", "one"};
        QTest::newRow("spaces around a line kept")
            << QByteArray("  one  \r\n") << QStringList{"  one  "};
        QTest::newRow("LF alone is part of the line")
            << QByteArray("one\ntwo\nthree\n") << QStringList{"one\ntwo\nthree\n"};
        QTest::newRow("CR alone ends a line")
            << QByteArray("one\rtwo") << QStringList{"one", "two"};
        QTest::newRow("only the first LF behind a CR is line end")
            << QByteArray("one\r\n\ntwo") << QStringList{"one", "\ntwo"};
        QTest::newRow("CR CR LF") << QByteArray("one\r\r\ntwo") << QStringList{"one", "two"};
        QTest::newRow("ends with a lone CR") << QByteArray("one\r") << QStringList{"one"};
        QTest::newRow("ends with CR LF LF") << QByteArray("one\r\n\n") << QStringList{"one", "\n"};
        QByteArray everyLength;
        QStringList everyLengthLines;
        for (int length = 1; length <= 20; ++length) {
            everyLength += QByteArray(length, char('a' + length)) + (length % 3 ? "\r\n" : "\r");
            everyLengthLines << QString(length, QChar(u'a' + length));
        }
        QTest::newRow("line ends at every distance") << everyLength << everyLengthLines;
        QTest::newRow("code page characters")
            << QByteArray("\x8C\x9C \xE9\x9A")
            << QStringList{QString::fromUtf16(u"\u0152\u0153 \u00E9\u0161")};
    }
    void linesOfTheChat()
    {
        QFETCH(QByteArray, chat);
        QFETCH(QStringList, expected);
        CardRig rig;
        rig.bridge.chatText = chat;
        rig.card.update();

        QCOMPARE(linesOf(rig.card.state().chatLines), expected);
        QCOMPARE(rig.card.state().chatText.text(), codepage::decode(chat));
        // The scratch file in the current folder holds the text as delivered, plus CR LF.
        QCOMPARE(fileContent(QStringLiteral("temp.tmp")), chat + "\r\n");

        // The same text put into worldsawaytext without a delivery goes the long way through
        // the code page, and comes out the same.
        CardState start;
        start.chatText.setText(codepage::decode(chat));
        CardRig undelivered(start);
        undelivered.card.update();
        QCOMPARE(linesOf(undelivered.card.state().chatLines), expected);
        QCOMPARE(fileContent(QStringLiteral("temp.tmp")), chat + "\r\n");
    }

    void nothingDeliveredKeepsTheFormerText()
    {
        CardRig rig;
        rig.card.update();
        QCOMPARE(linesOf(rig.card.state().chatLines), QStringList{"Text1"});
        QCOMPARE(fileContent(QStringLiteral("temp.tmp")), QByteArray("Text1\r\n"));

        rig.bridge.chatText = "one";
        rig.card.update();
        rig.bridge.chatText.reset();
        rig.card.update();
        QCOMPARE(linesOf(rig.card.state().chatLines), QStringList{"one"});
    }

    void eachScanRebuildsTheList()
    {
        CardRig rig;
        rig.bridge.chatText = "one\r\ntwo";
        rig.card.update();
        rig.bridge.chatText = "three";
        rig.card.update();
        QCOMPARE(linesOf(rig.card.state().chatLines), QStringList{"three"});
        QCOMPARE(fileContent(QStringLiteral("temp.tmp")), QByteArray("three\r\n"));
    }

    // The card reuses its buffers from one scan to the next: a chat that grows far beyond the
    // last one, and one that shrinks again, each come out whole.
    void chatsThatGrowAndShrink()
    {
        QStringList longChat;
        for (int i = 0; i < 20000; ++i)
            longChat.append(QStringLiteral("Pat: line %1").arg(i));
        const QList<QStringList> chats{{"one"}, longChat, {"two", "three"}, longChat};
        CardRig rig;
        for (const QStringList& chat : chats) {
            rig.bridge.chatText = chatText(chat);
            rig.card.update();
            QCOMPARE(linesOf(rig.card.state().chatLines), chat);
            QCOMPARE(rig.card.state().chatText.text(), chat.join(QStringLiteral("\r\n")));
        }
    }

    void scratchFileFailureEndsTheScan_data()
    {
        QTest::addColumn<QString>("blocker");
        // A folder that is gone, and a folder where the file should be.
        QTest::newRow("folder missing") << QString();
        QTest::newRow("path is a folder") << QStringLiteral("temp.tmp");
    }
    void scratchFileFailureEndsTheScan()
    {
        QFETCH(QString, blocker);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("temp.tmp"));
        CardState start = withHost(QStringLiteral("Hoggy"));
        start.playerName = QStringLiteral("Bob");
        CardRig rig(start, path);
        const CardState& state = rig.card.state();
        rig.bridge.chatText = chatText({announcement("Hoggy"), confirmation("Hoggy", "Bob")});
        rig.card.update();
        QVERIFY(rig.screen.messages.isEmpty());
        const QStringList linesBefore = linesOf(state.chatLines);
        const std::optional<int> pictureBefore = state.firstPigPicture;

        if (blocker.isEmpty()) {
            QVERIFY(dir.remove());
        } else {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir(dir.path()).mkdir(blocker));
        }
        rig.bridge.chatText =
            chatText({announcement("Other"), rollReport("Hoggy", "3", "5", "2", "15")});
        rig.card.update();

        QCOMPARE(rig.screen.messages.size(), 1);
        const QString message = rig.screen.messages.first();
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains("create"), qPrintable(message));
        // Nothing of the new chat reached the card.
        QCOMPARE(linesOf(state.chatLines), linesBefore);
        QCOMPARE(state.host, "Hoggy");
        QCOMPARE(state.report.firstPig, "0");
        QCOMPARE(state.firstPigPicture, pictureBefore);
    }

    // A full disk while the chat text is written, after the marker write and the delete.
    void fullDiskEndsTheScan()
    {
#ifdef Q_OS_UNIX
        CardState start = withHost(QStringLiteral("Hoggy"));
        start.playerName = QStringLiteral("Bob");
        CardRig rig(start);
        const CardState& state = rig.card.state();
        rig.bridge.chatText =
            chatText({QString(4096, u'x'), rollReport("Hoggy", "3", "5", "2", "15")});

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 1024;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        });
        rig.card.update();

        QCOMPARE(rig.screen.messages.size(), 1);
        const QString message = rig.screen.messages.first();
        QVERIFY2(message.contains("\"temp.tmp\"") && message.contains("write"),
                 qPrintable(message));
        QVERIFY(state.chatLines.isEmpty());
        QCOMPARE(state.report.firstPig, "0");
        QVERIFY(!state.firstPigPicture.has_value());
#else
        QSKIP("needs a file size limit");
#endif
    }
};

QTEST_GUILESS_MAIN(ChatCaptureTest)
#include "tst_chatcapture.moc"
