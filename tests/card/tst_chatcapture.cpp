// The chat capture as the card runs it: the chat that the link delivers goes through the real
// scratch file, and a failure of the file ends the scan. The capture's own rules are the core's
// (tests/core/tst_chatcapture.cpp).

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

// The tests run whole updates of a rigged card and look at the line list, the kept chat text and
// the bytes left in the scratch file.
class ChatCaptureTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and data row; the default scratch path is
    // relative, so an earlier test's file would otherwise still lie there.
    void init() { QFile::remove(QStringLiteral("temp.tmp")); }

    void nothingDeliveredKeepsTheFormerText()
    {
        // With nothing delivered, the capture works on the state's start text, "Text1". The file
        // ends in CR LF though the text does not.
        CardRig rig;
        rig.card.update();
        QCOMPARE(linesOf(rig.card.state().chatLines), QStringList{"Text1"});
        QCOMPARE(fileContent(QStringLiteral("temp.tmp")), QByteArray("Text1\r\n"));

        rig.bridge.chatText = "one";
        rig.card.update();
        // A reset value stands for no delivery at all, which is not the same as an empty text.
        rig.bridge.chatText.reset();
        rig.card.update();
        QCOMPARE(linesOf(rig.card.state().chatLines), QStringList{"one"});
        QCOMPARE(chatTextOf(rig.card.state()), "one");
        QCOMPARE(fileContent(QStringLiteral("temp.tmp")), QByteArray("one\r\n"));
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
        // With host and name known, the first scan runs through without a message, so the one
        // counted below belongs to the failing scan.
        CardState start = withHost(QStringLiteral("Hoggy"));
        start.playerName = toU16String(QStringLiteral("Bob"));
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
            // The first scan left a file here, which has to go before a folder can take its name.
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir(dir.path()).mkdir(blocker));
        }
        // A scan that went on would take Other as the new host, so an unchanged host shows that it
        // stopped at the file.
        rig.bridge.chatText =
            chatText({announcement("Other"), rollReport("Hoggy", "3", "5", "2", "15")});
        rig.card.update();

        QCOMPARE(rig.screen.messages.size(), 1);
        const QString message = rig.screen.messages.first();
        QVERIFY2(message.contains(path), qPrintable(message));
        QVERIFY2(message.contains("create"), qPrintable(message));
        // Nothing of the new chat reached the card.
        QCOMPARE(linesOf(state.chatLines), linesBefore);
        QCOMPARE(toQString(state.host), "Hoggy");
        QCOMPARE(fieldsOf(state).first(), "0");
        QCOMPARE(state.firstPigPicture, pictureBefore);
    }

    // A full disk while the chat text is written, after the marker write and the delete.
    void fullDiskEndsTheScan()
    {
#ifdef Q_OS_UNIX
        CardState start = withHost(QStringLiteral("Hoggy"));
        start.playerName = toU16String(QStringLiteral("Bob"));
        CardRig rig(start);
        const CardState& state = rig.card.state();
        // The first line alone takes 4096 bytes, four times the limit set below.
        rig.bridge.chatText =
            chatText({QString(4096, u'x'), rollReport("Hoggy", "3", "5", "2", "15")});

        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        // Only the soft limit is lowered; the hard one stays, so the process may raise the soft
        // one again.
        small.rlim_cur = 1024;
        // A write past the limit raises SIGXFSZ, which by default ends the process. Once ignored,
        // it leaves the write to fail with an error, so this must come before the limit.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        // Limit and handler belong to the whole process, and a failing QCOMPARE or QVERIFY returns
        // from the test at once, so the guard restores both on every way out from here.
        const auto restore = qScopeGuard([&] {
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        });
        rig.card.update();

        QCOMPARE(rig.screen.messages.size(), 1);
        const QString message = rig.screen.messages.first();
        QVERIFY2(message.contains("\"temp.tmp\"") && message.contains("write"),
                 qPrintable(message));
        // No scan came before this one, so an untouched state still has its start values.
        QVERIFY(state.chatLines.isEmpty());
        QCOMPARE(fieldsOf(state).first(), "0");
        QVERIFY(!state.firstPigPicture.has_value());
#else
        QSKIP("needs a file size limit");
#endif
    }
};

QTEST_GUILESS_MAIN(ChatCaptureTest)
#include "tst_chatcapture.moc"
