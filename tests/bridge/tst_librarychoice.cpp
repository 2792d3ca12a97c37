// How the card starts the bridge: where it looks for the program, which wine runs it, and the
// library path as the bridge sees it.

#include "librarychoice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

void LibraryChoiceTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_bridgeFolder = m_dir.filePath(QStringLiteral("libexec"));
    QVERIFY(QDir().mkpath(m_bridgeFolder));
    m_bridge = QDir(m_bridgeFolder).filePath(QLatin1String(hgs::kBridgeProgramName));
    m_library = m_dir.filePath(QStringLiteral("chat client/wadapi.dll"));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("chat client"))));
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
    // The program and its arguments, or the one line that says why not.
    QTest::addColumn<QStringList>("expected");

    const QStringList found{m_dir.filePath(QStringLiteral("empty")), m_bridgeFolder};
    const QString unixLibrary = QStringLiteral("Z:") + QString(m_library).replace(u'/', u'\\');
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
    QTest::newRow("option before variable")
        << hgs::LinkOptions{true, {}, QStringLiteral("/bin/true")} << QByteArray("/bin/false")
        << found << QStringList{QStringLiteral("/bin/true"), m_bridge};
    QTest::newRow("wine by name on the path")
        << hgs::LinkOptions{true, {}, QStringLiteral("sh")} << QByteArray() << found
        << QStringList{QStringLiteral("/usr/bin/sh"), m_bridge};
    // A wrong wine is named with where it was set.
    const QString setIt =
        QStringLiteral("set it to wine's path, or unset it to use wine from the PATH");
    QTest::newRow("option names no file")
        << hgs::LinkOptions{true, {}, QStringLiteral("/nonexistent/wine")} << QByteArray() << found
        << QStringList{QStringLiteral("--wine names \"/nonexistent/wine\", which does not exist; "
                                      "give it wine's path")};
    QTest::newRow("variable names a text file")
        << hgs::LinkOptions{true, {}, {}} << QByteArray("/etc/passwd") << found
        << QStringList{QStringLiteral("HGS_WINE names \"/etc/passwd\", which is not a program; ") +
                       setIt};
    QTest::newRow("variable names a folder")
        << hgs::LinkOptions{true, {}, {}} << QByteArray("/") << found
        << QStringList{QStringLiteral("HGS_WINE names \"/\", which is not a program; ") + setIt};
    QTest::newRow("variable names no file")
        << hgs::LinkOptions{true, {}, {}} << QByteArray("/nonexistent/wine") << found
        << QStringList{
               QStringLiteral("HGS_WINE names \"/nonexistent/wine\", which does not exist; ") +
               setIt};
    QTest::newRow("variable names no program on the path")
        << hgs::LinkOptions{true, {}, {}} << QByteArray("no-such-wine") << found
        << QStringList{QStringLiteral(
                           "HGS_WINE names \"no-such-wine\", which is no program on the PATH; ") +
                       setIt};
    QTest::newRow("no bridge")
        << hgs::LinkOptions{true, {}, {}} << QByteArray("/bin/sh")
        << QStringList{QStringLiteral("/a"), QStringLiteral("/b")}
        << QStringList{
               QStringLiteral("chat bridge hgs-wadapi-bridge.exe not found (looked in /a, /b)")};
}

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
        QCOMPARE(QStringList{std::get<QString>(command)}, expected);
    }
}

// Nothing set and no wine on the PATH: the line says how to get it.
void LibraryChoiceTest::noWineAnywhere()
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_dir.filePath(QStringLiteral("empty"))));
    qunsetenv("HGS_WINE");
    const auto command = hgs::bridgeCommand(hgs::LinkOptions{true, {}, {}}, {m_bridgeFolder});
    qputenv("PATH", path);
    QVERIFY(std::holds_alternative<QString>(command));
    QCOMPARE(
        std::get<QString>(command),
        QStringLiteral("wine not found; the chat bridge needs it with its 32-bit part (Debian: "
                       "sudo dpkg --add-architecture i386 && sudo apt-get update && sudo apt-get "
                       "install wine wine32), or name the program with --wine"));
}

void LibraryChoiceTest::usesBridge_data()
{
    QTest::addColumn<hgs::LinkOptions>("options");
    QTest::addColumn<bool>("bridge");
    QTest::newRow("no options") << hgs::LinkOptions{} << false;
    QTest::newRow("native library")
        << hgs::LinkOptions{false, QStringLiteral("/x/libwadapi.so"), {}} << false;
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
