// The program itself, run as a player runs it: told to end, it closes its link to the chat
// client as the close box does; on a display it cannot reach, it says so in one line.

#include <QFile>
#include <QProcess>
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
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }
    void endingSignalClosesTheLink()
    {
        QFETCH(int, signal);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString log = folder.filePath(QStringLiteral("calls.log"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("LD_LIBRARY_PATH"),
                           QStringLiteral(HGS_RECORDING_LIBRARY_DIR));
        environment.insert(QStringLiteral("RECORDING_WADAPI_LOG"), log);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.setWorkingDirectory(folder.path());
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QStringLiteral(HGS_PLAYER_PROGRAM), {});
        QVERIFY(program.waitForStarted());
        // Registered: the program has loaded its window and watches for the signals.
        QTRY_VERIFY_WITH_TIMEOUT(recordedCalls(log).contains("DapiRegister"), 20000);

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
};

QTEST_GUILESS_MAIN(HgsPlayerTest)
#include "tst_hgsplayer.moc"
