// What the card tells the player at its start, in boxes beside the shown window: each reason the
// chat link is down, and, once for each player, that it plays in its built-in room.

#include "chatlink.h"
#include "fakechatlibrary.h"
#include "hgs_playercard.h"
#include "librarychoice.h"
#include "messageboxcloser.h"
#include "playersettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kAdvice = QStringLiteral("hgs-player --bridge --library PATH --remember");

// The boxes a card shows once its window is on the screen, each answered with OK.
// Waits for `expected` boxes, then a moment for any more.
QStringList boxesAtStart(hgs::ChatLibrary& bridge, hgs::PlayerSettings& settings,
                         bool playsInBuiltInRoom, int expected)
{
    hgs::MessageBoxCloser closer;
    hgs::ChatLink link(bridge);
    hgs::HGS_PlayerCard window(link, QDir::temp().filePath(QStringLiteral("hgs-start.tmp")));
    window.load();
    hgs::tellAtStart(window.card(), settings, playsInBuiltInRoom);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {QStringLiteral("<not shown>")};
    // Told from the event loop once the window shows; the link through the bridge may take a
    // moment to find that it is down.
    [[maybe_unused]] const bool told = QTest::qWaitFor(
        [&] { return !window.card().isBusy() && closer.seen().size() >= expected; }, 15000);
    QTest::qWait(200);
    return closer.seenTexts();
}

void writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

} // namespace

class CardStartTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // One row per reason the link is down: the box names it and says what to do, with the
    // fault's own advice where it has one and the card's general advice only where it has none.
    void linkFaultIsToldInABox_data()
    {
        QTest::addColumn<hgs::LinkOptions>("options");
        QTest::addColumn<QString>("settingsFile");
        QTest::addColumn<QString>("reason");
        // Empty for the card's general advice.
        QTest::addColumn<QString>("ownAdvice");

        const QString notALibrary = m_dir.filePath(QStringLiteral("libnotalibrary.so"));
        writeFile(notALibrary, "just text");
        const QString badSettings = m_dir.filePath(QStringLiteral("bad.conf"));
        writeFile(badSettings, "[General\nlibrary=x\n");
        const QString folderSettings = m_dir.filePath(QStringLiteral("folder.conf"));
        QDir().mkpath(folderSettings);

        QTest::newRow("library gone")
            << hgs::LinkOptions{false, m_dir.filePath(QStringLiteral("gone/libwadapi.so")), {}}
            << QString() << QStringLiteral("does not exist") << QString();
        QTest::newRow("library that does not load")
            << hgs::LinkOptions{false, notALibrary, {}} << QString()
            << QStringLiteral("could not be loaded") << QString();
        QTest::newRow("library that lacks functions")
            << hgs::LinkOptions{false, QStringLiteral(HGS_PARTIAL_LIBRARY), {}} << QString()
            << QStringLiteral("lacks") << QString();
        QTest::newRow("no wine") << hgs::LinkOptions{true, {}, QStringLiteral("/nonexistent/wine")}
                                 << QString()
                                 << QStringLiteral("\"/nonexistent/wine\", which does not exist")
                                 << QStringLiteral("Give --wine the path of the Wine program");
        QTest::newRow("bridge that ends at once")
            << hgs::LinkOptions{true, {}, QStringLiteral("/bin/false")} << QString()
            << QStringLiteral("exited") << QStringLiteral("Wine ran the bridge in the prefix");
        QTest::newRow("settings file not a settings file")
            << hgs::LinkOptions{false, QStringLiteral(HGS_FULL_LIBRARY), {}} << badSettings
            << QStringLiteral("is not a settings file") << QString();
        QTest::newRow("settings file unreadable")
            << hgs::LinkOptions{false, QStringLiteral(HGS_FULL_LIBRARY), {}} << folderSettings
            << QStringLiteral("cannot be read") << QString();
    }
    void linkFaultIsToldInABox()
    {
        QFETCH(hgs::LinkOptions, options);
        QFETCH(QString, settingsFile);
        QFETCH(QString, reason);
        QFETCH(QString, ownAdvice);
        if (options.wineProgram == QLatin1String("/bin/false") &&
            !std::holds_alternative<hgs::BridgeCommand>(
                hgs::bridgeCommand(options, hgs::bridgeFolders())))
            QSKIP("no bridge program in this build");
        if (settingsFile.isEmpty())
            settingsFile = m_dir.filePath(QStringLiteral("good.conf"));
        hgs::PlayerSettings settings(settingsFile);
        hgs::ChosenLink chosen(settings.linkOptions(options));

        const QStringList boxes = boxesAtStart(chosen.library(), settings, false, 1);

        QCOMPARE(boxes.size(), 1);
        const QString& box = boxes.first();
        QVERIFY2(box.contains(reason), qPrintable(box));
        QVERIFY2(box.contains(ownAdvice.isEmpty() ? kAdvice : ownAdvice), qPrintable(box));
        // Never a second, general advice after the fault's own.
        QVERIFY2(ownAdvice.isEmpty() || !box.contains(kAdvice), qPrintable(box));
    }

    // Debian's wine with only its 64-bit part answers --version with its hint, and would make a
    // 64-bit prefix on the bridge's first start: the card starts no bridge and says so.
    void wineWithout32BitSupport()
    {
        const QString wine = m_dir.filePath(QStringLiteral("wine64-only"));
        writeFile(wine, "#!/bin/sh\n"
                        "if [ \"$1\" = --version ]; then\n"
                        "    case \"x$WINEDEBUG\" in x-all*) ;; *)\n"
                        "    echo 'it looks like wine32 is missing, you should install it.' >&2\n"
                        "    echo 'multiarch needs to be enabled first.  as root, please' >&2 ;;\n"
                        "    esac\n"
                        "    echo 'wine-8.0 (Debian 8.0~repack-4)'; exit 0\n"
                        "fi\n"
                        "mkdir -p \"${WINEPREFIX:-$HOME/.wine}/drive_c\"; exit 1\n");
        QFile::setPermissions(wine, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString prefix = m_dir.filePath(QStringLiteral("prefix-of-wine64-only"));
        const hgs::LinkOptions options{true, {}, wine, prefix};
        if (!std::holds_alternative<hgs::BridgeCommand>(
                hgs::bridgeCommand(options, hgs::bridgeFolders())))
            QSKIP("no bridge program in this build");
        hgs::PlayerSettings settings(m_dir.filePath(QStringLiteral("wine64-only.conf")));
        hgs::ChosenLink chosen(settings.linkOptions(options));

        const QStringList boxes = boxesAtStart(chosen.library(), settings, false, 1);

        QCOMPARE(boxes.size(), 1);
        for (const QString& part :
             {wine + QStringLiteral(" has no 32-bit support"),
              QStringLiteral("the card started no bridge, so it made no Wine prefix, and it runs "
                             "without a chat link"),
              QStringLiteral("\n  sudo dpkg --add-architecture i386\n  sudo apt-get update\n  "
                             "sudo apt-get install wine32")})
            QVERIFY2(boxes.first().contains(part), qPrintable(boxes.first()));
        QVERIFY2(!boxes.first().contains(kAdvice), qPrintable(boxes.first()));
        QVERIFY(!QFileInfo::exists(prefix));
        qunsetenv("WINEPREFIX");
    }

    // The built-in room is told once for each player: a settings file that says so already
    // keeps the card silent, and a card over a real library never tells it.
    void builtInRoomToldOnce_data()
    {
        QTest::addColumn<QByteArray>("fileBefore");
        QTest::addColumn<bool>("builtInRoom");
        QTest::addColumn<int>("notices");
        QTest::addColumn<bool>("toldAfter");

        QTest::newRow("first start") << QByteArray() << true << 1 << true;
        QTest::newRow("told before")
            << QByteArray("[General]\nbuiltInRoomTold=true\n") << true << 0 << true;
        QTest::newRow("told false")
            << QByteArray("[General]\nbuiltInRoomTold=false\n") << true << 1 << true;
        QTest::newRow("a real library") << QByteArray() << false << 0 << false;
    }
    void builtInRoomToldOnce()
    {
        QFETCH(QByteArray, fileBefore);
        QFETCH(bool, builtInRoom);
        QFETCH(int, notices);
        QFETCH(bool, toldAfter);
        const QString file =
            m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".conf"));
        if (!fileBefore.isEmpty())
            writeFile(file, fileBefore);
        hgs::testing::FakeChatLibrary bridge;

        {
            hgs::PlayerSettings settings(file);
            const QStringList boxes = boxesAtStart(bridge, settings, builtInRoom, notices);
            QCOMPARE(boxes.size(), notices);
            if (notices > 0) {
                QVERIFY(boxes.first().contains(QStringLiteral("built-in chat room")));
                QVERIFY(boxes.first().contains(kAdvice));
            }
        }
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("builtInRoomTold", false).toBool(),
                 toldAfter);
        // A second start says nothing more.
        hgs::PlayerSettings again(file);
        QCOMPARE(boxesAtStart(bridge, again, builtInRoom, 0), QStringList());
    }

    // The notice counts as told once the player has closed it: a card that ends while the box
    // is open (an ending signal closes the window) tells it again at the next start.
    void builtInRoomNoticeEndedUnread()
    {
        const QString file = m_dir.filePath(QStringLiteral("ended-unread.conf"));
        hgs::testing::FakeChatLibrary bridge;
        {
            hgs::PlayerSettings settings(file);
            hgs::ChatLink link(bridge);
            hgs::HGS_PlayerCard window(link,
                                       QDir::temp().filePath(QStringLiteral("hgs-start.tmp")));
            window.load();
            hgs::tellAtStart(window.card(), settings, true);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));

            window.close();

            QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        }
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("builtInRoomTold", false).toBool(),
                 false);
        hgs::PlayerSettings again(file);
        const QStringList boxes = boxesAtStart(bridge, again, true, 1);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().contains(QStringLiteral("built-in chat room")));
        QCOMPARE(QSettings(file, QSettings::IniFormat).value("builtInRoomTold", false).toBool(),
                 true);
    }

    // --remember keeps the library as an absolute path, and the options given win over the file.
    void rememberedOptions()
    {
        const QString file = m_dir.filePath(QStringLiteral("remember.conf"));
        const QString library = m_dir.filePath(QStringLiteral("wadapi.dll"));
        writeFile(library, "MZ");
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        {
            hgs::PlayerSettings settings(file);
            QVERIFY(settings.remember({true, QStringLiteral("wadapi.dll"), QStringLiteral("wine"),
                                       QStringLiteral("/home/pat/.wine")}));
        }
        hgs::PlayerSettings settings(file);
        const hgs::LinkOptions stored = settings.linkOptions({});
        QCOMPARE(stored.library, library);
        QCOMPARE(stored.wineProgram, QStringLiteral("wine"));
        QCOMPARE(stored.winePrefix, QStringLiteral("/home/pat/.wine"));
        QVERIFY(stored.usesBridge());
        const hgs::LinkOptions given =
            settings.linkOptions({false, QStringLiteral("/x/libwadapi.so"), {}});
        QCOMPARE(given.library, QStringLiteral("/x/libwadapi.so"));
        QCOMPARE(given.wineProgram, QStringLiteral("wine"));
        QDir::setCurrent(before);
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(CardStartTest)
#include "tst_cardstart.moc"
