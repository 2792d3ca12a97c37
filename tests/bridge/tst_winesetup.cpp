// The Wine set-up around the bridge, with stand-ins for Wine (shell scripts that answer as
// Debian's wine does): the question whether Wine runs 32-bit programs, asked before any bridge
// starts; Wine's last lines kept; and what the player is told about the prefix.

#include "lastlines.h"
#include "qtstrings.h"
#include "recordingevents.h"
#include "winebridge.h"
#include "winecheck.h"
#include "wineprefix.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using hgs::ChatLibrary;

// What Debian's wine writes when only its 64-bit part is installed and i386 is not enabled.
constexpr char kDebianHint[] =
    "    case \"x$WINEDEBUG\" in\n"
    "    x-all*|x*,-all*|x*err-all*) ;;\n"
    "    *) echo 'it looks like wine32 is missing, you should install it.' >&2\n"
    "       echo 'multiarch needs to be enabled first.  as root, please' >&2\n"
    "       echo 'execute \"dpkg --add-architecture i386 && apt-get update &&' >&2\n"
    "       echo 'apt-get install wine32:i386\"' >&2 ;;\n"
    "    esac\n";

// A stand-in for wine: `version` answers --version, `run` anything else. A run first makes the
// prefix, as Wine does, so that a test sees whether one was started.
QString writeWine(const QString& folder, const QByteArray& name, const QByteArray& version,
                  const QByteArray& run)
{
    // Two rows of a test may write the same name: Truncate then replaces the script of the row
    // before.
    const QString path = QDir(folder).filePath(QString::fromLatin1(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    // `version` goes inside the --version branch, ahead of the usual answer. Empty text leaves
    // only the version line and exit code 0, while text that exits by itself decides the outcome.
    // The mkdir comes after that branch, so asking for the version leaves no folder behind and
    // anything else does, even when `run` fails.
    file.write("#!/bin/sh\nif [ \"$1\" = --version ]; then\n" + version +
               "    echo 'wine-8.0 (Debian 8.0~repack-4)'\n    exit 0\nfi\n"
               "prefix=\"${WINEPREFIX:-$HOME/.wine}\"\n"
               "mkdir -p \"$prefix/drive_c\"\n" +
               run);
    // A script needs the execute bit to be started by its path. The file closes when this function
    // returns, so the script is complete before a caller can run it.
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// `command` as the box keeps it whole: a line of its own, indented.
QString commandLine(const QString& command)
{
    // The line breaks on both sides make a match fail when the command is followed by more text or
    // stands in the middle of a sentence. "sudo apt-get install wine" would thus not be found in a
    // line that ends in wine32.
    return u'\n' + hgs::toQString(hgs::texts::kCommandIndent) + command + u'\n';
}

// Whether `parts` are in `text` in this order; a command line may end the text.
bool inOrder(const QString& text, const QStringList& parts, QString& missing)
{
    // The added break lets a command at the very end match, since commandLine() asks for one after
    // it.
    const QString lines = text + u'\n';
    qsizetype from = 0;
    for (const QString& part : parts) {
        // The next search starts where this part begins, not where it ends, so neighbours may
        // share a line break. In "x\n  a\n  b\n" the part "\n  a\n" is found at 1 and "\n  b\n" at
        // 5, on the break that closes the first. For the same reason a part listed twice is met by
        // a single occurrence.
        from = lines.indexOf(part, from);
        if (from < 0) {
            missing = part + QStringLiteral(" not in order in: ") + text;
            return false;
        }
    }
    return true;
}

// Calls `call` and waits for it to return, through the event loop.
bool returns(const std::function<void(ChatLibrary::Returned)>& call)
{
    bool returned = false;
    // The callback may come during the call itself or later from the event loop; the flag covers
    // both, as the wait below looks at it before it waits.
    call([&] { returned = true; });
    return QTest::qWaitFor([&] { return returned; }, 20000);
}

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase() first, and runs a test once
// for each row that the slot of the same name with _data adds. The process environment and the
// temporary folder are common to all of them, so tests that use a prefix name it after their row.
class WineSetupTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void lastLines_data();
    void lastLines();
    void wineIsAskedFirst_data();
    void wineIsAskedFirst();
    void askingWaitsOnNothing();
    void holdsChatClient_data();
    void holdsChatClient();
    void adviceForWhatWineSaid_data();
    void adviceForWhatWineSaid();
    void bridgeThatWineEnds_data();
    void bridgeThatWineEnds();

private:
    // Holds the scripts and the prefixes, and is removed with its contents when the test object
    // goes.
    QTemporaryDir m_dir;
};

void WineSetupTest::initTestCase()
{
    // A failure here keeps Qt Test from running the tests, which all write below this folder or
    // share its set-up.
    QVERIFY(m_dir.isValid());
    // As the Wine tests run: the stand-ins must answer whatever the player silenced.
    qputenv("WINEDEBUG", "-all");
}

void WineSetupTest::lastLines_data()
{
    QTest::addColumn<QList<QByteArray>>("pieces");
    QTest::addColumn<QStringList>("lines");
    // The first piece ends in the middle of a word: "wi" has to be kept until "ne: two" completes
    // it.
    QTest::newRow("lines split across pieces")
        << QList<QByteArray>{"wine: one\nwi", "ne: two\n"}
        << QStringList{QStringLiteral("wine: one"), QStringLiteral("wine: two")};
    // Without the blank lines there are five, 1 to 5, so the 1 falls out. "3\r" must come out as
    // "3", and the line of two spaces counts as blank.
    QTest::newRow("the last four, blank and carriage returns dropped")
        << QList<QByteArray>{"1\n2\n\n3\r\n  \n4\n5\n"}
        << QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                       QStringLiteral("5")};
    // The unfinished "half" counts as one of the four and pushes out the 1, so that the last words
    // of a program that ends without a line break are not lost.
    QTest::newRow("a last line without its break")
        << QList<QByteArray>{"1\n2\n3\n4\n", "half"}
        << QStringList{QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                       QStringLiteral("half")};
    // The limit of 400 characters holds for the line and not for the piece: of the 600 given, the
    // 300 a's and the first 100 b's stay.
    QTest::newRow("a line without end is cut")
        << QList<QByteArray>{QByteArray(300, 'a'), QByteArray(300, 'b'), "\n"}
        << QStringList{QString(300, u'a') + QString(100, u'b')};
}

void WineSetupTest::lastLines()
{
    QFETCH(QList<QByteArray>, pieces);
    hgs::LastLines kept;
    for (const QByteArray& piece : pieces)
        kept.take(piece);
    QTEST(kept.lines(), "lines");
}

// Wine is asked for its version, which makes no prefix; only Debian's word that its 32-bit part
// is missing keeps the bridge from starting. Anything else is left to the bridge's start.
void WineSetupTest::wineIsAskedFirst_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<bool>("refused");
    // The script keeps quiet when WINEDEBUG starts with -all, which initTestCase() sets. This row
    // therefore passes only if the check runs Wine with another value than the one it finds in the
    // environment.
    QTest::newRow("Debian's wine with only its 64-bit part") << QByteArray(kDebianHint) << true;
    QTest::newRow("Debian's wine with its 32-bit part") << QByteArray() << false;
    // Ends before the version line is written, with an exit code that is not 0. A failed question
    // alone is no reason to refuse.
    QTest::newRow("a program that knows no --version") << QByteArray("    exit 2\n") << false;
    // The script kills itself, so it ends by a signal and without an exit code of its own.
    QTest::newRow("a program that dies") << QByteArray("    kill -9 $$\n") << false;
}

void WineSetupTest::wineIsAskedFirst()
{
    QFETCH(QByteArray, version);
    QFETCH(bool, refused);
    const QString prefix = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    qputenv("WINEPREFIX", QFile::encodeName(prefix));
    const QString wine = writeWine(m_dir.path(), "wine-asked", version, "exit 1\n");

    // The outer optional is empty until the check has answered. The inner one is the answer: empty
    // when the bridge may start, a fault when it may not.
    std::optional<std::optional<hgs::LinkFault>> answer;
    // `answer` is declared before the check and so outlives it, which the reference in the
    // callback needs.
    hgs::WineCheck check(wine, [&](std::optional<hgs::LinkFault> problem) { answer = problem; });
    QTRY_VERIFY(answer.has_value());

    QCOMPARE(answer->has_value(), refused);
    if (refused) {
        const hgs::LinkFault& told = answer->value();
        // The reason names the program by its full path and quotes only the first of the hint's
        // four lines.
        const QString why = hgs::toQString(told.why);
        QVERIFY2(
            why.contains(wine + QStringLiteral(" has no 32-bit support (\"it looks like wine32 is "
                                               "missing, you should install it.\")")),
            qPrintable(why));
        QString missing;
        // The three commands must follow each other directly: they form one part, with nothing but
        // the indent between them.
        QVERIFY2(inOrder(hgs::toQString(told.advice),
                         {QStringLiteral("Install 32-bit Wine, then start the card again:\n"),
                          commandLine(QStringLiteral("sudo dpkg --add-architecture i386")) +
                              hgs::toQString(hgs::texts::kCommandIndent) +
                              QStringLiteral("sudo apt-get update\n") +
                              hgs::toQString(hgs::texts::kCommandIndent) +
                              QStringLiteral("sudo apt-get install wine32\n")},
                         missing),
                 qPrintable(missing));
    }
    QVERIFY(!QFileInfo::exists(prefix));
    qunsetenv("WINEPREFIX");
}

// The question is asked from the event loop: the caller goes on at once, and a Wine that never
// answers is given up after the wait and left to the bridge's own start.
void WineSetupTest::askingWaitsOnNothing()
{
    // The script would answer after 30 seconds. WineCheck::kWait has to stay well below that, or
    // the answer would come from the script and not from giving up.
    const QString wine = writeWine(m_dir.path(), "wine-silent", "    sleep 30\n", "exit 1\n");
    QElapsedTimer clock;
    clock.start();
    std::optional<std::optional<hgs::LinkFault>> answer;
    hgs::WineCheck check(wine, [&](std::optional<hgs::LinkFault> problem) { answer = problem; });
    // The clock started before the check was made, so this bounds the time the constructor takes.
    // No event loop has run yet, and the next line shows that the callback is not called from
    // inside the constructor.
    QVERIFY(clock.elapsed() < 1000);
    QVERIFY(!answer);
    // Twice the wait leaves room for a slow machine, while the lower bound below shows that the
    // check did not give up too soon.
    QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 2 * int(hgs::WineCheck::kWait.count()));
    // A coarse timer may end up to 5 % early.
    QVERIFY(clock.elapsed() >= hgs::WineCheck::kWait.count() * 9 / 10);
    // Silence is an answer without a fault.
    QVERIFY(!answer->has_value());
}

void WineSetupTest::holdsChatClient_data()
{
    // The files are paths below the prefix. PREFIX and OUTSIDE in the library stand for folders
    // known only at run time, and an empty library means that none is named.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("library");
    QTest::addColumn<bool>("holds");
    QTest::newRow("a new prefix") << QStringList{QStringLiteral("drive_c/windows/system32/x.dll")}
                                  << QString() << false;
    // The upper-case name must be found too, although the file system under the prefix may tell
    // cases apart.
    QTest::newRow("a client's wadapi.dll")
        << QStringList{QStringLiteral("drive_c/Program Files (x86)/Chat/Client/WADAPI.DLL")}
        << QString() << true;
    QTest::newRow("Windows' own folder does not count")
        << QStringList{QStringLiteral("drive_c/windows/system32/wadapi.dll")} << QString() << false;
    // C: is the folder drive_c of the prefix, and the backslashes separate its folders.
    QTest::newRow("the named library by its Windows path")
        << QStringList{QStringLiteral("drive_c/Chat/chatlib.dll")}
        << QStringLiteral("C:\\Chat\\chatlib.dll") << true;
    QTest::newRow("the named library by its Unix path")
        << QStringList{QStringLiteral("drive_c/Chat/chatlib.dll")}
        << QStringLiteral("PREFIX/drive_c/Chat/chatlib.dll") << true;
    // This library exists, so it is its place outside the prefix that makes the answer no.
    QTest::newRow("a library outside the prefix")
        << QStringList{QStringLiteral("drive_c/Chat/readme.txt")}
        << QStringLiteral("OUTSIDE/wadapi.dll") << false;
}

void WineSetupTest::holdsChatClient()
{
    QFETCH(QStringList, files);
    QFETCH(QString, library);
    const QString prefix =
        m_dir.filePath(QStringLiteral("holds-") + QString::fromLatin1(QTest::currentDataTag()));
    const QString outside = m_dir.filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    // The files here and below are empty: the rows differ in names and places, not in contents.
    QFile(QDir(outside).filePath(QStringLiteral("wadapi.dll"))).open(QIODevice::WriteOnly);
    for (const QString& file : files) {
        const QString path = QDir(prefix).filePath(file);
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
    }
    // Wine links the user's folders to the home folder: a library there is not in the prefix.
    QVERIFY(QDir().mkpath(QDir(prefix).filePath(QStringLiteral("drive_c/users/pat"))));
    // Every row gets this link to a folder with a wadapi.dll. The rows that expect false would
    // fail if the search followed it.
    QVERIFY(
        QFile::link(outside, QDir(prefix).filePath(QStringLiteral("drive_c/users/pat/Desktop"))));
    library.replace(QStringLiteral("PREFIX"), prefix).replace(QStringLiteral("OUTSIDE"), outside);

    QTEST(hgs::holdsChatClient(prefix, library), "holds");
}

void WineSetupTest::adviceForWhatWineSaid_data()
{
    // Whether the prefix holds a client is given as data and not looked up, so /home/pat/.wine
    // need not exist.
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("holdsChatClient");
    // Parts of the advice, in order, each command a whole line; none when there is no advice.
    QTest::addColumn<QStringList>("advice");

    const QString refused = QStringLiteral(
        "wine: '/home/pat/.wine' is a 64-bit installation, it cannot be used with a 32-bit "
        "wineserver.");
    const QString wine64 = QStringLiteral("install 64-bit Wine beside the 32-bit one (together "
                                          "they run the 32-bit bridge in a 64-bit prefix):\n");
    const QString otherPrefix = QStringLiteral("If the chat client lives in another prefix, name "
                                               "that one instead, with its path for PATH:\n");
    QTest::newRow("64-bit prefix with the chat client: keep it")
        << refused << true
        << QStringList{QStringLiteral("The Wine prefix '/home/pat/.wine' is a 64-bit one, and "
                                      "this Wine runs only 32-bit prefixes."),
                       QStringLiteral("The chat client is in it, so keep it, and ") + wine64,
                       commandLine(QStringLiteral("sudo apt-get install wine64")),
                       QStringLiteral("\nThen start the card again.")};
    QTest::newRow("64-bit prefix without one: remove it, or keep it")
        << refused << false
        << QStringList{QStringLiteral("The Wine prefix '/home/pat/.wine' is a 64-bit one"),
                       QStringLiteral("It holds no chat client"),
                       QStringLiteral("If nothing of yours is in it, remove it"),
                       commandLine(QStringLiteral("rm -rf '/home/pat/.wine'")),
                       QStringLiteral("\nOr keep it, and ") + wine64,
                       commandLine(QStringLiteral("sudo apt-get install wine64")),
                       otherPrefix,
                       commandLine(QStringLiteral("hgs-player --wine-prefix PATH --remember"))};
    // The client is in this prefix, yet another prefix is still offered, because the player may
    // have no right to this one.
    QTest::newRow("another user's prefix")
        << QStringLiteral("wine: '/home/pat/.wine' is not owned by you") << true
        << QStringList{QStringLiteral("'/home/pat/.wine' belongs to another user"),
                       QStringLiteral("If it is yours, take it back:\n"),
                       commandLine(QStringLiteral("sudo chown -R \"$USER\": '/home/pat/.wine'")),
                       otherPrefix,
                       commandLine(QStringLiteral("hgs-player --wine-prefix PATH --remember"))};
    QTest::newRow("something else")
        << QStringLiteral("wine: could not load kernel32.dll") << true << QStringList{};
}

void WineSetupTest::adviceForWhatWineSaid()
{
    QFETCH(QString, said);
    QFETCH(bool, holdsChatClient);
    QFETCH(QStringList, advice);
    // The telling line comes after an unrelated one, so the advice must be found among several
    // kept lines.
    const std::optional<QString> got =
        hgs::winePrefixAdvice({QStringLiteral("an earlier line"), said},
                              {QStringLiteral("/home/pat/.wine"), holdsChatClient});
    // No advice means an empty optional, not an empty text.
    QCOMPARE(got.has_value(), !advice.isEmpty());
    QString missing;
    if (got)
        QVERIFY2(inOrder(*got, advice, missing), qPrintable(missing));
    // Never another prefix than the one the chat client is in.
    if (got && holdsChatClient)
        QVERIFY(!got->contains(QStringLiteral("rm -rf")));
}

// The whole way with a stand-in Wine behind the link: what the player is told, and that a Wine
// without 32-bit support starts no bridge and makes no prefix.
void WineSetupTest::bridgeThatWineEnds_data()
{
    QTest::addColumn<QByteArray>("version");
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<bool>("prefixMade");
    QTest::addColumn<QStringList>("told");

    QTest::newRow("no 32-bit Wine")
        << QByteArray(kDebianHint) << QByteArray("exit 1\n") << false
        << QStringList{QStringLiteral("chat bridge not started: "),
                       QStringLiteral("has no 32-bit support"),
                       QStringLiteral("the card started no bridge, so it made no Wine prefix, and "
                                      "it runs without a chat link"),
                       QStringLiteral("Install 32-bit Wine"),
                       commandLine(QStringLiteral("sudo apt-get install wine32"))};
    // The shell fills in $prefix, since the single quotes stand inside double ones. The path
    // differs from run to run, so the expected parts stop at the quote before it. The new prefix
    // has only an empty drive_c, hence no chat client and the advice to remove it.
    QTest::newRow("a 64-bit prefix that a 32-bit Wine refuses")
        << QByteArray()
        << QByteArray("echo \"wine: '$prefix' is a 64-bit installation, it cannot be used with "
                      "a 32-bit wineserver.\" >&2\nexit 1\n")
        << true
        << QStringList{QStringLiteral("the bridge exited (exit code 1) before it answered"),
                       QStringLiteral("Its last lines on standard error:\nwine: '"),
                       QStringLiteral("is a 64-bit installation, it cannot be used with a 32-bit "
                                      "wineserver."),
                       QStringLiteral("\n\nThe Wine prefix '"),
                       QStringLiteral("It holds no chat client"),
                       QStringLiteral("\n  rm -rf '")};
    // No special advice fits this line, so the player gets the general text with the prefix and
    // the hint about WINEDEBUG.
    QTest::newRow("Wine that ends otherwise")
        << QByteArray()
        << QByteArray("echo 'wine: could not load kernel32.dll, status c0000135' >&2\nexit 1\n")
        << true
        << QStringList{QStringLiteral("the bridge exited (exit code 1) before it answered"),
                       QStringLiteral("wine: could not load kernel32.dll, status c0000135"),
                       QStringLiteral("Wine ran the bridge in the prefix '"),
                       QStringLiteral("which holds no chat client; its last lines above"),
                       QStringLiteral("Wine says more when WINEDEBUG is unset.")};
}

void WineSetupTest::bridgeThatWineEnds()
{
    QFETCH(QByteArray, version);
    QFETCH(QByteArray, run);
    QFETCH(bool, prefixMade);
    QFETCH(QStringList, told);
    const QString prefix =
        m_dir.filePath(QStringLiteral("prefix-") + QString::fromLatin1(QTest::currentDataTag()));
    const QString wine = writeWine(m_dir.path(), "wine-ends", version, run);
    // Declared before the bridge, which reports to it, so that it is destroyed after it.
    hgs::testing::RecordingEvents events;
    hgs::WineBridge bridge({wine,
                            {QStringLiteral("hgs-wadapi-bridge.exe")},
                            hgs::BridgedLibrary::Library::Searched,
                            prefix,
                            {}});
    qputenv("WINEPREFIX", QFile::encodeName(prefix));

    // The call has to return even though no bridge comes up; the failure is reported apart from
    // it, through the events, and may arrive later.
    QVERIFY(returns(
        [&](ChatLibrary::Returned returned) { bridge.initDde("HGS_Player", events, returned); }));
    QTRY_COMPARE(events.failures.size(), 1);
    // A call made after the failure must return as well and not leave its caller waiting.
    QVERIFY(returns(
        [&](ChatLibrary::Returned returned) { bridge.dapiRegister("HGS_Player", returned); }));
    qunsetenv("WINEPREFIX");

    // Every such fault comes with its own advice, about Wine and the prefix.
    QVERIFY(!events.advice.first().isEmpty());
    // The reason and its advice are joined by LinkFault::text(), so the order of the parts is
    // checked across both.
    const QString failure = hgs::toQString(hgs::LinkFault{events.failures.first().toStdU16String(),
                                                          events.advice.first().toStdU16String()}
                                               .text());
    QString missing;
    QVERIFY2(inOrder(failure, told, missing), qPrintable(missing));
    QCOMPARE(QFileInfo::exists(prefix), prefixMade);
    QCOMPARE(bridge.bridge() != nullptr, prefixMade);
}

// The tests need an event loop for the processes and timers but no display, so a core application
// is enough.
QTEST_GUILESS_MAIN(WineSetupTest)
#include "tst_winesetup.moc"
