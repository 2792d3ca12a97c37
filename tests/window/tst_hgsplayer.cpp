// The program itself, run as a player runs it: told to end, it closes its link to the chat
// client as the close box does; on a display it cannot reach, it says so in one line.

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

QByteArrayList recordedCalls(const QString& log)
{
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArrayList calls = file.readAll().split('\n');
    calls.removeAll(QByteArray());
    return calls;
}

} // namespace

class HgsPlayerTest : public QObject {
    Q_OBJECT

private slots:
    void endingSignalClosesTheLink_data()
    {
        QTest::addColumn<int>("signal");
        // Started as the desktop entry starts it: in a folder of the card's own.
        QTest::addColumn<bool>("stateFolder");
        QTest::newRow("SIGTERM") << SIGTERM << false;
        QTest::newRow("SIGINT") << SIGINT << false;
        QTest::newRow("SIGHUP") << SIGHUP << false;
        QTest::newRow("SIGTERM, from the desktop entry") << SIGTERM << true;
    }
    void endingSignalClosesTheLink()
    {
        QFETCH(int, signal);
        QFETCH(bool, stateFolder);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString log = folder.filePath(QStringLiteral("calls.log"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                           QStringLiteral(HGS_RECORDING_LIBRARY_DIR));
        environment.insert(QStringLiteral("RECORDING_WADAPI_LOG"), log);
        environment.insert(QStringLiteral("XDG_STATE_HOME"), folder.filePath("state"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(HGS_PLAYER_PROGRAM),
                      stateFolder ? QStringList{QStringLiteral("--state-folder")} : QStringList{});
        QVERIFY(program.waitForStarted());
        // Registered: the program has loaded its window and watches for the signals.
        QTRY_VERIFY_WITH_TIMEOUT(recordedCalls(log).contains("DapiRegister"), 20000);
        // Where it keeps its copy of the chat: the current folder, or a folder of its own that
        // no one else may read.
        const QString works = stateFolder ? folder.filePath("state/hgs-player") : folder.path();
        QCOMPARE(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(program.processId())).symLinkTarget(),
                 QFileInfo(works).canonicalFilePath());
        // (Qt's user bits, 0x0700, are the owner's as this user sees them.)
        if (stateFolder)
            QCOMPARE(QFileInfo(works).permissions() & ~QFileDevice::Permissions(0x0700),
                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);

        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QCOMPARE(recordedCalls(log),
                 (QByteArrayList{"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
    }

    void unreachableDisplayIsNamed_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::newRow("default platform") << QString();
        QTest::newRow("X chosen") << QStringLiteral("xcb");
    }
    void unreachableDisplayIsNamed()
    {
        QFETCH(QString, platform);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        // No X server listens on this display number.
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4321"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(HGS_PLAYER_PROGRAM), {});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardError(),
                 QByteArray("hgs-player: cannot open display :4321\n"));
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // What the command line refuses ends the program at once, display or not, with one line that
    // names the first faulty argument as it was typed, and a status of 2.
    void commandLineRefused_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("line");
        const auto row = [](const char* name, const QStringList& arguments, const char* fault) {
            QTest::newRow(name) << arguments
                                << QByteArray("hgs-player: ") + fault +
                                       QByteArray(" (see hgs-player --help)\n");
        };
        row("unknown long option", {"--frobnicate"}, "unknown option '--frobnicate'");
        row("unknown short option", {"-x"}, "unknown option '-x'");
        row("unknown short options run together", {"-xyz"}, "unknown option '-xyz'");
        row("long option with one dash", {"-frobnicate"}, "unknown option '-frobnicate'");
        row("unknown option with a value", {"--frob=3"}, "unknown option '--frob=3'");
        row("first of two unknown options", {"--frob", "--bar"}, "unknown option '--frob'");
        row("unknown option after a value", {"--library", "x.dll", "--frob"},
            "unknown option '--frob'");
        row("stray argument", {"extra-arg"}, "unexpected argument 'extra-arg'");
        row("stray argument after a value", {"--library", "x.dll", "extra"},
            "unexpected argument 'extra'");
        row("option after the end of options", {"--", "--bridge"},
            "unexpected argument '--bridge'");
        row("lone dash", {"-"}, "unexpected argument '-'");
        row("library without a value", {"--library"}, "missing value after '--library'");
        row("wine without a value", {"--bridge", "--wine"}, "missing value after '--wine'");
        row("value for a switch", {"--bridge=yes"}, "unexpected value in '--bridge=yes'");
        row("value for help", {"-h=3"}, "unexpected value in '-h=3'");
        row("nothing to remember", {"--remember"},
            "--remember needs --library, --wine or --wine-prefix to keep");
    }
    void commandLineRefused()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, line);
        QProcess program;
        program.setProcessEnvironment(withoutDisplay());
        program.start(QStringLiteral(HGS_PLAYER_PROGRAM), arguments);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 2);
        QCOMPARE(program.readAllStandardError(), line);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // --help names the program as a player calls it, whatever path started it, and tells the
    // options that keep the settings.
    void helpNamesTheProgram()
    {
        QProcess program;
        program.setProcessEnvironment(withoutDisplay());
        program.start(QStringLiteral(HGS_PLAYER_PROGRAM), {QStringLiteral("--help")});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
        const QByteArray help = program.readAllStandardOutput();
        QVERIFY2(help.startsWith("Usage: hgs-player [options]\n"), help.constData());
        for (const char* option : {"--remember", "--wine-prefix", "--state-folder", "--library"})
            QVERIFY2(help.contains(option), option);
    }

    // --remember keeps what it is given in the settings file, also where no display can be
    // reached: the library as an absolute path, the prefix as given.
    void rememberKeepsTheSettings()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString library = folder.filePath(QStringLiteral("wadapi.dll"));
        QFile file(library);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QProcessEnvironment environment = withoutDisplay();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath("config"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.start(QStringLiteral(HGS_PLAYER_PROGRAM),
                      {QStringLiteral("--library"), QStringLiteral("wadapi.dll"),
                       QStringLiteral("--wine-prefix"), QStringLiteral("/home/pat/.wine"),
                       QStringLiteral("--remember")});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        const QString settingsFile = folder.filePath("config/hgs-player/hgs-player.conf");
        QVERIFY2(
            program.readAllStandardError().contains(
                "hgs-player: kept the chat library's settings in " + settingsFile.toLocal8Bit()),
            "no line about the settings kept");
        const QSettings settings(settingsFile, QSettings::IniFormat);
        QCOMPARE(settings.value("library").toString(), library);
        QCOMPARE(settings.value("winePrefix").toString(), QStringLiteral("/home/pat/.wine"));
        QVERIFY(!settings.contains("wine"));
    }

private:
    // The environment of a program started where no display is: a terminal without a desktop.
    static QProcessEnvironment withoutDisplay()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
             {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_MESSAGE_PATTERN"})
            environment.remove(QString::fromLatin1(name));
        return environment;
    }
};

QTEST_GUILESS_MAIN(HgsPlayerTest)
#include "tst_hgsplayer.moc"
