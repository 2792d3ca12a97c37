// How the card starts the bridge: where it looks for the program, which wine runs it, and the
// library path as the bridge sees it.

#include "librarychoice.h"
#include "qtstrings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Checks the decision made before a bridge is started. Rows of options, HGS_WINE values and search
// folders go through hgs::bridgeCommand, and the value it returns, a command or a fault, is
// compared as a list of strings without starting anything. The paths in the rows come from a
// temporary folder that initTestCase fills, so it has to run before the data functions. HGS_WINE
// and PATH belong to the whole process, so each test that depends on one sets it itself.
Q_DECLARE_METATYPE(hgs::LinkOptions)

class LibraryChoiceTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void command_data();
    void command();
    void noWineAnywhere();
    void usesBridge_data();
    void usesBridge();

private:
    QTemporaryDir m_dir;
    QString m_bridgeFolder;
    QString m_bridge;
    QString m_library;
};

// Qt Test runs this before the data functions, which build their rows from these paths. A failure
// here keeps the other tests from running.
void LibraryChoiceTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_bridgeFolder = m_dir.filePath(QStringLiteral("libexec"));
    QVERIFY(QDir().mkpath(m_bridgeFolder));
    m_bridge = QDir(m_bridgeFolder).filePath(QLatin1String(hgs::kBridgeProgramName));
    // The space in the folder's name shows that the library path stays one argument from end to
    // end.
    m_library = m_dir.filePath(QStringLiteral("chat client/wadapi.dll"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("chat client"))));
    // Both files are empty and get no execute permission. The rows still expect the bridge to be
    // found, since the program to run is wine and the bridge is only its argument.
    for (const QString& file : {m_bridge, m_library}) {
        QFile touch(file);
        QVERIFY(touch.open(QIODevice::WriteOnly));
    }
}

void LibraryChoiceTest::command_data()
{
    QTest::addColumn<hgs::LinkOptions>("options");
    QTest::addColumn<QByteArray>("hgsWine");
    QTest::addColumn<QStringList>("folders");
    // The program and its arguments, or why not and the advice of its own (empty for none).
    QTest::addColumn<QStringList>("expected");

    // The folder "empty" is never made, so a search has to pass over a missing folder before it
    // reaches the one with the bridge.
    const QStringList found{m_dir.filePath(QStringLiteral("empty")), m_bridgeFolder};
    // For example, /tmp/t/chat client/wadapi.dll becomes Z:\tmp\t\chat client\wadapi.dll. The
    // replacement works on a copy because replace() changes its string in place and m_library is
    // still needed as it is.
    const QString unixLibrary = QStringLiteral("Z:") + QString(m_library).replace(u'/', u'\\');
    // An empty variable in a row makes command() set HGS_WINE to /bin/sh, which is why that
    // program is expected here.
    QTest::newRow("bridge alone") << hgs::LinkOptions{true, {}, {}} << QByteArray() << found
                                  << QStringList{QStringLiteral("/bin/sh"), m_bridge};
    QTest::newRow("unix library path on drive Z")
        << hgs::LinkOptions{true, m_library, {}} << QByteArray() << found
        << QStringList{QStringLiteral("/bin/sh"), m_bridge, QStringLiteral("--library"),
                       unixLibrary};
    QTest::newRow("windows library path as it is")
        << hgs::LinkOptions{true, QStringLiteral("C:\\Chat\\wadapi.dll"),
                            QStringLiteral("/bin/true")}
        << QByteArray() << found
        << QStringList{QStringLiteral("/bin/true"), m_bridge, QStringLiteral("--library"),
                       QStringLiteral("C:\\Chat\\wadapi.dll")};
    // Both programs exist, so taking the variable first would give a valid command with the wrong
    // program, and the comparison would show it.
    QTest::newRow("option before variable")
        << hgs::LinkOptions{true, {}, QStringLiteral("/bin/true")} << QByteArray("/bin/false")
        << found << QStringList{QStringLiteral("/bin/true"), m_bridge};
    // A name without a slash is looked up on the PATH, and command() accepts any folder for the sh
    // it finds.
    QTest::newRow("wine by name on the path")
        << hgs::LinkOptions{true, {}, QStringLiteral("sh")} << QByteArray() << found
        << QStringList{QStringLiteral("/usr/bin/sh"), m_bridge};
    // A wrong wine is named with where it was set; a failure is its reason and its advice.
    const QString giveIt = QStringLiteral(
        "Give --wine the path of the Wine program, or leave it out to use wine from the PATH.");
    const QString setIt = QStringLiteral(
        "Set HGS_WINE to the path of the Wine program, or unset it to use wine from the PATH.");
    QTest::newRow("option names no file")
        << hgs::LinkOptions{true, {}, QStringLiteral("/nonexistent/wine")} << QByteArray() << found
        << QStringList{QStringLiteral("--wine names \"/nonexistent/wine\", which does not exist"),
                       giveIt};
    // This file exists but has no execute permission, so the reason differs from that for a
    // missing file.
    QTest::newRow("variable names a text file")
        << hgs::LinkOptions{true, {}, {}} << QByteArray("/etc/passwd") << found
        << QStringList{QStringLiteral("HGS_WINE names \"/etc/passwd\", which is not a program"),
                       setIt};
    // A folder usually carries the execute bit too, so a check of permissions alone would take it
    // for a program.
    QTest::newRow("variable names a folder")
        << hgs::LinkOptions{true, {}, {}} << QByteArray("/") << found
        << QStringList{QStringLiteral("HGS_WINE names \"/\", which is not a program"), setIt};
    QTest::newRow("variable names no file")
        << hgs::LinkOptions{true, {}, {}} << QByteArray("/nonexistent/wine") << found
        << QStringList{QStringLiteral("HGS_WINE names \"/nonexistent/wine\", which does not exist"),
                       setIt};
    // A bare name gets a reason of its own: it was searched for on the PATH, so "does not exist"
    // would not tell where.
    QTest::newRow("variable names no program on the path")
        << hgs::LinkOptions{true, {}, {}} << QByteArray("no-such-wine") << found
        << QStringList{
               QStringLiteral("HGS_WINE names \"no-such-wine\", which is no program on the PATH"),
               setIt};
    // No advice of its own: the card's general advice follows it.
    QTest::newRow("no bridge")
        << hgs::LinkOptions{true, {}, {}} << QByteArray("/bin/sh")
        << QStringList{QStringLiteral("/a"), QStringLiteral("/b")}
        << QStringList{
               QStringLiteral("chat bridge hgs-wadapi-bridge.exe not found (looked in /a, /b)"),
               QString()};
}

// Both outcomes become a string list, so a row that expects a command but gets a fault fails in
// the comparison, with the reason in the output.
void LibraryChoiceTest::command()
{
    QFETCH(hgs::LinkOptions, options);
    QFETCH(QByteArray, hgsWine);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, expected);
    // Without the option, the variable names wine; here a shell stands in for it.
    qputenv("HGS_WINE", hgsWine.isEmpty() ? QByteArray("/bin/sh") : hgsWine);

    const auto command = hgs::bridgeCommand(options, folders);
    if (const auto* start = std::get_if<hgs::BridgeCommand>(&command)) {
        QStringList got{start->program};
        got += start->arguments;
        // Debian's /bin is /usr/bin; compare what the path search found by its name.
        if (QTest::currentDataTag() == QByteArray("wine by name on the path"))
            got[0] = QFileInfo(got[0]).fileName() == u"sh" ? expected[0] : got[0];
        QCOMPARE(got, expected);
    } else {
        const auto& fault = std::get<hgs::LinkFault>(command);
        QCOMPARE((QStringList{hgs::toQString(fault.why), hgs::toQString(fault.advice)}), expected);
    }
}

// Nothing set and no wine on the PATH: the advice says how to get it, each command a line.
void LibraryChoiceTest::noWineAnywhere()
{
    // PATH is put back right after the call and before the first check, because a failing QVERIFY
    // leaves the function and later tests would run with the wrong PATH.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("empty"))));
    qunsetenv("HGS_WINE");
    // The bridge can be found here, so the missing wine is the only reason left for a fault.
    const auto command = hgs::bridgeCommand(hgs::LinkOptions{true, {}, {}}, {m_bridgeFolder});
    qputenv("PATH", path);
    QVERIFY(std::holds_alternative<hgs::LinkFault>(command));
    const auto& fault = std::get<hgs::LinkFault>(command);
    QCOMPARE(hgs::toQString(fault.why), QStringLiteral("wine not found"));
    QCOMPARE(hgs::toQString(fault.advice),
             QStringLiteral("The chat bridge needs Wine, with its 32-bit part. On Debian, install "
                            "it, then start the card again:\n"
                            "\n"
                            "  sudo dpkg --add-architecture i386\n"
                            "  sudo apt-get update\n"
                            "  sudo apt-get install wine wine32\n"
                            "\n"
                            "Or name the Wine program by its path, once for every start:\n"
                            "\n"
                            "  hgs-player --wine PATH --remember"));
}

void LibraryChoiceTest::usesBridge_data()
{
    QTest::addColumn<hgs::LinkOptions>("options");
    QTest::addColumn<bool>("bridge");
    QTest::newRow("no options") << hgs::LinkOptions{} << false;
    QTest::newRow("native library")
        << hgs::LinkOptions{false, QStringLiteral("/x/libwadapi.so"), {}} << false;
    // The first member is false, so the library path alone has to turn the bridge on, with its
    // ending in capitals.
    QTest::newRow("windows library")
        << hgs::LinkOptions{false, QStringLiteral("C:\\Chat\\WADAPI.DLL"), {}} << true;
    QTest::newRow("bridge") << hgs::LinkOptions{true, {}, {}} << true;
}

void LibraryChoiceTest::usesBridge()
{
    QFETCH(hgs::LinkOptions, options);
    QFETCH(bool, bridge);
    QCOMPARE(options.usesBridge(), bridge);
}

QTEST_GUILESS_MAIN(LibraryChoiceTest)
#include "tst_librarychoice.moc"
