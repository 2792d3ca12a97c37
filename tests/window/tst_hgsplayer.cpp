// The program itself, run as a player runs it: told to end, it closes its link to the chat
// client as the close box does; on a display it cannot reach, it says so in one line.

#include "recordedcalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

using hgs::testing::recordedCalls;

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

    // The program with a settings file that it cannot use, and nothing else to steer it: it
    // says why on standard error in one line, links to no library (the built-in room beside it
    // included), ends cleanly, and leaves the file as it was. A library at a path with a comma
    // in it is loaded from that path.
    void settingsFileAtStart_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("folder");
        // The line on standard error, after the file's name; empty where the library links.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("no closing bracket")
            << QByteArray("[General\nlibrary=@LIBRARY@\n") << false
            << QByteArray(" is not a settings file the card can read: line 1 is no [group] "
                          "heading, key=value line or comment; mend it or remove it; the card "
                          "runs without a chat link\n");
        QTest::newRow("a folder") << QByteArray() << true
                                  << QByteArray(" cannot be read: it is a folder; mend it or "
                                                "remove it; the card runs without a chat link\n");
        QTest::newRow("a library with a comma")
            << QByteArray("[General]\nlibrary=@LIBRARY@\nbuiltInRoomTold=maybe\n") << false
            << QByteArray();
    }
    void settingsFileAtStart()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, folder);
        QFETCH(QByteArray, line);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString library = home.filePath(QStringLiteral("Chat, Inc/libwadapi.so"));
        QVERIFY(QDir().mkpath(QFileInfo(library).path()));
        QVERIFY(QFile::copy(QStringLiteral(HGS_RECORDING_LIBRARY_DIR "/libwadapi.so"), library));
        content.replace("@LIBRARY@", library.toUtf8());
        const QString settingsFile =
            home.filePath(QStringLiteral("config/hgs-player/hgs-player.conf"));
        QVERIFY(QDir().mkpath(QFileInfo(settingsFile).path()));
        if (folder) {
            QVERIFY(QDir().mkpath(settingsFile));
        } else {
            QFile file(settingsFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const QString log = home.filePath(QStringLiteral("calls.log"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("RECORDING_WADAPI_LOG"), log);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath("state"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.remove(QStringLiteral("LD_LIBRARY_PATH"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(home.path());
        program.start(QStringLiteral(HGS_PLAYER_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        QByteArray errors;
        if (line.isEmpty()) {
            QTRY_VERIFY_WITH_TIMEOUT(recordedCalls(log).contains("DapiRegister"), 20000);
        } else {
            line.prepend("HGS_Player: the settings file " + settingsFile.toUtf8());
            QTRY_VERIFY_WITH_TIMEOUT((errors += program.readAllStandardError()).contains(line),
                                     20000);
        }
        // A moment for anything else it might load or say.
        QTest::qWait(300);
        QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
        errors += program.readAllStandardError();
        // The offscreen platform's own lines as a box opens and is raised over the card.
        errors.replace("This plugin does not support propagateSizeHints()\n", "");
        errors.replace("This plugin does not support raise()\n", "");

        QCOMPARE(errors, line);
        const QByteArrayList linked{"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"};
        QCOMPARE(recordedCalls(log), line.isEmpty() ? linked : QByteArrayList());
        if (folder) {
            QVERIFY(QFileInfo(settingsFile).isDir());
        } else {
            QFile file(settingsFile);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), content);
        }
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
    // reached: a library here as an absolute path, anything else as given, commas and
    // backslashes as typed.
    void rememberKeepsTheSettings_data()
    {
        QTest::addColumn<QString>("library");
        // The library's line, with @FOLDER@ for the test's folder.
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("a file here")
            << QStringLiteral("wadapi.dll") << QByteArray("library=@FOLDER@/wadapi.dll");
        QTest::newRow("a path with a comma") << QStringLiteral("Chat, Inc/wadapi.dll")
                                             << QByteArray("library=@FOLDER@/Chat, Inc/wadapi.dll");
        QTest::newRow("a Windows path")
            << QStringLiteral("C:\\Program Files\\Chat, Inc\\wadapi.dll")
            << QByteArray("library=C:\\Program Files\\Chat, Inc\\wadapi.dll");
    }
    void rememberKeepsTheSettings()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, line);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const QString& file :
             {QStringLiteral("wadapi.dll"), QStringLiteral("Chat, Inc/wadapi.dll")}) {
            QVERIFY(QDir().mkpath(QFileInfo(folder.filePath(file)).path()));
            QFile made(folder.filePath(file));
            QVERIFY(made.open(QIODevice::WriteOnly));
        }
        QProcessEnvironment environment = withoutDisplay();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath("config"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.start(QStringLiteral(HGS_PLAYER_PROGRAM),
                      {QStringLiteral("--library"), library, QStringLiteral("--wine-prefix"),
                       QStringLiteral("/home/pat/.wine"), QStringLiteral("--remember")});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        const QString settingsFile = folder.filePath("config/hgs-player/hgs-player.conf");
        QVERIFY2(
            program.readAllStandardError().contains(
                "hgs-player: kept the chat library's settings in " + settingsFile.toLocal8Bit()),
            "no line about the settings kept");
        QFile settings(settingsFile);
        QVERIFY(settings.open(QIODevice::ReadOnly));
        QCOMPARE(settings.readAll(), "[General]\n" +
                                         line.replace("@FOLDER@", folder.path().toUtf8()) +
                                         "\nwinePrefix=/home/pat/.wine\n");
    }

    // --remember never writes a settings file that it cannot read, and says why.
    void rememberLeavesAnUnusableFile()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString settingsFile = folder.filePath("config/hgs-player/hgs-player.conf");
        QVERIFY(QDir().mkpath(QFileInfo(settingsFile).path()));
        QFile file(settingsFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[General\nlibrary=/x/wadapi.dll\n");
        file.close();
        QProcessEnvironment environment = withoutDisplay();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath("config"));
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(HGS_PLAYER_PROGRAM),
                      {QStringLiteral("--library"), QStringLiteral("/y/wadapi.dll"),
                       QStringLiteral("--remember")});
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardError(),
                 "hgs-player: the settings file " + settingsFile.toUtf8() +
                     " is not a settings file the card can read: line 1 is no [group] heading, "
                     "key=value line or comment; mend it or remove it\n");
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[General\nlibrary=/x/wadapi.dll\n"));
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
