// The scratch file is always a plain file of the card's own, and a failed write says why and
// leaves nothing behind.

#include "cardtestkit.h"
#include "scratchfile.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hgs;
using hgs::testing::fileContent;

namespace {

// Creates the file or cuts an old one to nothing, and gives true only when it opened and took the
// whole content. The file is closed on return, so callers can look at it straight away.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Looks at the name itself and not through a link, so a link left in place shows up as a link.
// When nothing can be looked up there, the mode is 0, which no existing file has, so callers can
// test for absence with it.
struct stat linkStatus(const QString& path)
{
    struct stat status {};
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        status.st_mode = 0;
    return status;
}

// The file's round trip: the write, and the read back into `into`.
bool roundTrip(ScratchFile& file, std::string_view text, std::string& into, QString& failure)
{
    std::u16string why;
    // A failed write skips the read, so `why` keeps the write's reason.
    const bool done = file.write(text, why) && file.readBack(into, why);
    failure = QString::fromStdU16String(why);
    return done;
}

// Borrows the bytes, so the array must outlive the view. The length is passed along because a NUL
// byte in the chat would otherwise end the view early.
std::string_view view(const QByteArray& bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

// Every test works on real files in one temporary folder: init() runs before each data row and
// cleanup() after it, so no row sees what another left there.
class ScratchFileTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        QVERIFY(m_folder.isValid());
        m_scratch = m_folder.filePath(QStringLiteral("temp.tmp"));
        m_notes = m_folder.filePath(QStringLiteral("notes.txt"));
        // Written afresh for each row, since several rows check afterwards that these bytes are
        // unchanged.
        QVERIFY(writeFile(m_notes, kNotes));
    }
    void cleanup()
    {
        // This removes the folder itself as well, while m_folder lives on for the whole run, so
        // the folder has to be made again for the next init().
        QDir(m_folder.path()).removeRecursively();
        QVERIFY(QDir().mkpath(m_folder.path()));
    }

    // Whatever stands at the name is replaced by a new plain file, and what a link there points
    // to stays as it was.
    void replacesWhatStandsAtTheName_data()
    {
        QTest::addColumn<QString>("kind");
        // The empty kind matches no branch of the test, so the name stays free.
        QTest::newRow("nothing") << QString();
        QTest::newRow("an old scratch file") << QStringLiteral("file");
        QTest::newRow("a link to the player's file") << QStringLiteral("symlink");
        // Both names share one file here: writing in place, without replacing the name, would
        // overwrite the notes.
        QTest::newRow("a second name of the player's file") << QStringLiteral("hardlink");
        QTest::newRow("a link to nothing") << QStringLiteral("dangling");
        QTest::newRow("a link to a folder") << QStringLiteral("folderlink");
        QTest::newRow("a named pipe") << QStringLiteral("fifo");
    }
    void replacesWhatStandsAtTheName()
    {
        QFETCH(QString, kind);
        const QByteArray scratch = QFile::encodeName(m_scratch);
        const QByteArray notes = QFile::encodeName(m_notes);
        const QString missing = m_folder.filePath(QStringLiteral("missing.txt"));
        const QString folder = m_folder.filePath(QStringLiteral("folder"));
        // Made for every row, not only for the link to it, so that the closing check for an empty
        // folder can run each time.
        QVERIFY(QDir().mkdir(folder));
        if (kind == u"file")
            QVERIFY(writeFile(m_scratch, "an old chat that is longer than the new one"));
        else if (kind == u"symlink")
            QCOMPARE(::symlink(notes.constData(), scratch.constData()), 0);
        else if (kind == u"hardlink")
            QCOMPARE(::link(notes.constData(), scratch.constData()), 0);
        else if (kind == u"dangling")
            QCOMPARE(::symlink(QFile::encodeName(missing).constData(), scratch.constData()), 0);
        else if (kind == u"folderlink")
            QCOMPARE(::symlink(QFile::encodeName(folder).constData(), scratch.constData()), 0);
        else if (kind == u"fifo")
            QCOMPARE(::mkfifo(scratch.constData(), 0600), 0);

        // A pipe that were opened would block here for good.
        PosixScratchFile file(m_scratch);
        QString failure;
        std::string content;
        QVERIFY2(roundTrip(file, "one\r\ntwo", content, failure), qPrintable(failure));
        // The write adds one CR LF to the text: 8 bytes go in, 10 come back.
        QCOMPARE(QByteArray::fromStdString(content), QByteArray("one\r\ntwo\r\n"));
        const struct stat status = linkStatus(m_scratch);
        QVERIFY(S_ISREG(status.st_mode));
        // With the hard link in place the count would be 2; 1 shows that the name now stands for a
        // file of its own.
        QCOMPARE(status.st_nlink, nlink_t(1));
        QCOMPARE(fileContent(m_scratch), QByteArray("one\r\ntwo\r\n"));
        QCOMPARE(fileContent(m_notes), kNotes);
        // Creating the file through the dangling link would have made this one.
        QVERIFY(!QFile::exists(missing));
        QVERIFY(QDir(folder).isEmpty());
    }

    void refusesAFolder()
    {
        QVERIFY(QDir().mkdir(m_scratch));
        // Something inside the folder lets the test see that the refusal also leaves the folder's
        // content alone.
        QVERIFY(writeFile(m_scratch + QStringLiteral("/inside.txt"), kNotes));
        PosixScratchFile file(m_scratch);
        QString failure;
        std::string content;
        QVERIFY(!roundTrip(file, "one", content, failure));
        QCOMPARE(failure, QStringLiteral("Could not create the scratch file \"%1\": a folder of "
                                         "that name is in the way")
                              .arg(m_scratch));
        QCOMPARE(fileContent(m_scratch + QStringLiteral("/inside.txt")), kNotes);
    }

    // A size limit stops a write part way, as a full disk does; with SIGXFSZ ignored the write
    // fails with EFBIG. The limit falls inside the marker line or inside the chat text.
    void failedWriteSaysWhyAndLeavesNoFile_data()
    {
        QTest::addColumn<int>("limit");
        QTest::newRow("marker") << 3;
        QTest::newRow("chat text") << 1024;
    }
    void failedWriteSaysWhyAndLeavesNoFile()
    {
        QFETCH(int, limit);
        // Starts as true, so the check below passes only if the round trip really reported a
        // failure.
        bool done = true;
        QString failure;
        {
            rlimit saved{};
            QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
            // Only the soft limit is lowered; the hard one stays, which lets the process raise the
            // soft one again afterwards.
            rlimit small = saved;
            small.rlim_cur = rlim_t(limit);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
            // Limit and signal handling belong to the whole process, so they are put back at the
            // end of this block, before the checks below and on an early exit too.
            const auto restore = qScopeGuard([&] {
                setrlimit(RLIMIT_FSIZE, &saved);
                std::signal(SIGXFSZ, oldHandler);
            });
            PosixScratchFile file(m_scratch);
            std::string content;
            // 4096 bytes are more than either limit, so the write cannot finish in any row.
            done = roundTrip(file, std::string(4096, 'x'), content, failure);
        }

        QVERIFY(!done);
        QCOMPARE(failure, QStringLiteral("Could not write the scratch file \"%1\": %2")
                              .arg(m_scratch, QString::fromLocal8Bit(std::strerror(EFBIG))));
        QVERIFY(!QFile::exists(m_scratch));
        // exists() follows links and would also be false for a dangling one; mode 0 shows that
        // nothing at all stands at the name.
        QCOMPARE(linkStatus(m_scratch).st_mode, mode_t(0));
    }

    // The file holds the player's whole chat: only the player may read it, whatever the umask,
    // also where an old file that others could read stood before.
    void fileIsThePlayersAlone_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("oldFileThere");
        QTest::newRow("umask 022") << 022 << false;
        QTest::newRow("umask 022, an old file readable by all") << 022 << true;
        QTest::newRow("umask 000") << 0 << false;
        QTest::newRow("umask 077") << 077 << false;
        // Creating with mode 0600 under this mask gives 0600 & ~0277 = 0400, so the expected 0600
        // cannot come from the create mode alone.
        QTest::newRow("umask 277, which takes the owner's write") << 0277 << false;
    }
    void fileIsThePlayersAlone()
    {
        QFETCH(int, mask);
        QFETCH(bool, oldFileThere);
        if (oldFileThere) {
            QVERIFY(writeFile(m_scratch, "an old chat"));
            // Set explicitly, since the mode of a new file depends on the umask the test was
            // started with.
            QCOMPARE(::chmod(QFile::encodeName(m_scratch).constData(), 0644), 0);
        }
        const mode_t saved = ::umask(mode_t(mask));
        // The umask is process-wide and would otherwise carry over into the later tests.
        const auto restore = qScopeGuard([saved] { ::umask(saved); });
        PosixScratchFile file(m_scratch);
        std::u16string failure;
        std::string content;
        // Write and read are called separately here, so that the mode can be checked between them
        // as well as after.
        QVERIFY2(file.write("the whole chat", failure),
                 qPrintable(QString::fromStdU16String(failure)));
        // The mask drops the file type and keeps all permission bits, including set-user-ID,
        // set-group-ID and sticky.
        QCOMPARE(linkStatus(m_scratch).st_mode & 07777, mode_t(0600));
        QVERIFY2(file.readBack(content, failure), qPrintable(QString::fromStdU16String(failure)));
        QCOMPARE(QByteArray::fromStdString(content), QByteArray("the whole chat\r\n"));
        QCOMPARE(linkStatus(m_scratch).st_mode & 07777, mode_t(0600));
    }

    void readsBackEachRoundTripWhole()
    {
        PosixScratchFile file(m_scratch);
        QString failure;
        const std::string longText(100000, 'y');
        // One buffer for all, as the card reuses it from scan to scan.
        std::string content;
        // A short text after a long one shows leftovers in the file or the buffer: "short" must
        // come back as 7 bytes, not followed by the rest of the 100000.
        for (const std::string& text : {longText, std::string("short"), std::string(), longText}) {
            QVERIFY2(roundTrip(file, text, content, failure), qPrintable(failure));
            QVERIFY(content == text + "\r\n");
        }
    }

    // The file holds the chat's bytes as they are, whatever line ends and code page characters
    // they hold, followed by one CR LF.
    void keepsEveryByte_data()
    {
        QTest::addColumn<QByteArray>("chat");
        QTest::newRow("CR LF line ends") << QByteArray("one\r\ntwo\r\n");
        // Even an empty chat gives a file of two bytes, the closing CR LF.
        QTest::newRow("empty text") << QByteArray();
        QTest::newRow("blank and spaces-only lines") << QByteArray("\r\n   \r\none\r\n\r\n  ");
        QTest::newRow("tab line") << QByteArray("\t\r\none");
        QTest::newRow("LF alone") << QByteArray("one\ntwo\nthree\n");
        QTest::newRow("CR alone") << QByteArray("one\rtwo");
        QTest::newRow("CR CR LF") << QByteArray("one\r\r\ntwo");
        QTest::newRow("ends with CR LF LF") << QByteArray("one\r\n\n");
        QTest::newRow("code page characters") << QByteArray("\x8C\x9C \xE9\x9A");
        // The length 7 is needed: without it the array would end at the NUL and hold just "one".
        QTest::newRow("a NUL byte") << QByteArray("one\0two", 7);
    }
    void keepsEveryByte()
    {
        QFETCH(QByteArray, chat);
        PosixScratchFile file(m_scratch);
        QString failure;
        std::string content;
        QVERIFY2(roundTrip(file, view(chat), content, failure), qPrintable(failure));
        QCOMPARE(QByteArray::fromStdString(content), chat + "\r\n");
        // Compares the file on disk as well, so that a change made by the write and undone by the
        // read would not go unnoticed.
        QCOMPARE(fileContent(m_scratch), chat + "\r\n");
    }

private:
    static inline const QByteArray kNotes = "the player's own notes\n";
    // Made once with the test object and removed with it; init() derives the two paths below from
    // it.
    QTemporaryDir m_folder;
    QString m_scratch;
    QString m_notes;
};

QTEST_APPLESS_MAIN(ScratchFileTest)
#include "tst_scratchfile.moc"
