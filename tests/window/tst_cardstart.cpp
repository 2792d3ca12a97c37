// What the card tells the player at its start, in boxes beside the shown window: each reason the
// chat link is down, and, once for each player, that it plays in its built-in room.

#include "chatlink.h"
#include "codepage.h"
#include "fakechatlibrary.h"
#include "hgs_playercard.h"
#include "librarychoice.h"
#include "messageboxcloser.h"
#include "playersettings.h"
#include "qteventloop.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    hgs::QtEventLoop loop;
    hgs::ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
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

// What the file at `path` holds, or "<missing>".
QByteArray fileContent(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<missing>";
    return file.readAll();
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
        hgs::ChosenLink chosen = hgs::chooseLink(settings, options);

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

    // A settings file that cannot be used is told in a box, and the card then runs without a
    // chat link, whatever the file or an option names: neither the built-in room nor a library
    // found by searching stands in for the one the player set up. The file stays as it was, byte
    // for byte. A value with a comma is the path it reads, and a builtInRoomTold that is neither
    // true nor false cuts no link.
    void unusableSettingsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        // "file", or what else stands at the file's name: "folder", "unreadable".
        QTest::addColumn<QString>("stands");
        QTest::addColumn<hgs::LinkOptions>("options");
        // What the box says, or empty for no box and the library at the comma path linked.
        QTest::addColumn<QString>("box");

        const QByteArray library = commaLibrary().toUtf8();
        QTest::newRow("no closing bracket")
            << QByteArray("[General\nlibrary=" + library + "\n") << QStringLiteral("file")
            << hgs::LinkOptions{}
            << QStringLiteral("is not a settings file the card can read: line 1 is no [group] "
                              "heading, key=value line or comment");
        QTest::newRow("no closing bracket, a library given")
            << QByteArray("[General\nbuiltInRoomTold=true\n") << QStringLiteral("file")
            << hgs::LinkOptions{false, QStringLiteral(HGS_FULL_LIBRARY), {}}
            << QStringLiteral("is not a settings file the card can read: line 1");
        QTest::newRow("a folder") << QByteArray() << QStringLiteral("folder") << hgs::LinkOptions{}
                                  << QStringLiteral("cannot be read: it is a folder");
        QTest::newRow("unreadable")
            << QByteArray("[General]\nlibrary=" + library + "\n") << QStringLiteral("unreadable")
            << hgs::LinkOptions{} << QStringLiteral("cannot be read: Permission denied");
        QTest::newRow("a library that is no text")
            << QByteArray("[General]\nlibrary=@Variant(\\0\\0\\0\\n)\n") << QStringLiteral("file")
            << hgs::LinkOptions{}
            << QStringLiteral("is not a settings file the card can read: library, on line 2, is "
                              "no text");
        QTest::newRow("a library with a comma")
            << QByteArray("[General]\nlibrary=" + library + "\n") << QStringLiteral("file")
            << hgs::LinkOptions{} << QString();
        QTest::newRow("builtInRoomTold neither true nor false")
            << QByteArray("[General]\nlibrary=" + library + "\nbuiltInRoomTold=maybe\n")
            << QStringLiteral("file") << hgs::LinkOptions{} << QString();
    }
    void unusableSettingsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, stands);
        QFETCH(hgs::LinkOptions, options);
        QFETCH(QString, box);
        const QString file =
            m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".conf"));
        if (stands == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(file));
        } else {
            writeFile(file, content);
            if (stands == QLatin1String("unreadable"))
                makeUnreadable(file);
        }
        const QString log =
            m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".calls"));
        qputenv("RECORDING_WADAPI_LOG", QFile::encodeName(log));

        QStringList boxes;
        bool builtInRoom = true;
        {
            hgs::PlayerSettings settings(file);
            hgs::ChosenLink chosen = hgs::chooseLink(settings, options);
            builtInRoom = chosen.playsInBuiltInRoom();
            boxes = boxesAtStart(chosen.library(), settings, builtInRoom, box.isEmpty() ? 0 : 1);
        }
        qunsetenv("RECORDING_WADAPI_LOG");

        QVERIFY(!builtInRoom);
        if (box.isEmpty()) {
            QCOMPARE(boxes, QStringList());
            QVERIFY(fileContent(log).startsWith("InitDDE\nDapiRegister\n"));
        } else {
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes.first().contains(box), qPrintable(boxes.first()));
            QVERIFY2(boxes.first().contains(QStringLiteral("the card runs without a chat link")),
                     qPrintable(boxes.first()));
            QVERIFY2(boxes.first().contains(kAdvice), qPrintable(boxes.first()));
            QCOMPARE(fileContent(log), QByteArray("<missing>"));
        }
        if (stands == QLatin1String("folder")) {
            QVERIFY(QFileInfo(file).isDir());
            QCOMPARE(QDir(file).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        } else if (QFileInfo(file).isSymLink()) {
            QCOMPARE(QFileInfo(file).symLinkTarget(),
                     QStringLiteral("/proc/sys/vm/compact_memory"));
        } else {
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            QCOMPARE(fileContent(file), content);
        }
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
        QTest::newRow("told neither true nor false")
            << QByteArray("[General]\nbuiltInRoomTold=yes\n") << true << 1 << true;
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
            hgs::QtEventLoop loop;
            hgs::ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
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
            QVERIFY(!settings.remember({true, QStringLiteral("wadapi.dll"), QStringLiteral("wine"),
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

    // --remember writes a path as it is, commas and backslashes too, and the next start reads
    // back just that; nothing else of the file changes.
    void rememberRoundTrip_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QByteArray>("line");
        const QString comma = commaLibrary();
        QTest::newRow("a path with a comma") << comma << QByteArray("library=" + comma.toUtf8());
        QTest::newRow("a Windows path")
            << QStringLiteral("C:\\Program Files\\Chat, Inc\\wadapi.dll")
            << QByteArray("library=C:\\Program Files\\Chat, Inc\\wadapi.dll");
        QTest::newRow("a network path") << QStringLiteral("\\\\server\\chat\\wadapi.dll")
                                        << QByteArray("library=\\\\server\\chat\\wadapi.dll");
    }
    void rememberRoundTrip()
    {
        QFETCH(QString, library);
        QFETCH(QByteArray, line);
        const QString file =
            m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".conf"));
        writeFile(file, "; the player's own\n[General]\nbuiltInRoomTold=true\n");
        {
            hgs::PlayerSettings settings(file);
            QCOMPARE(settings.remember({false, library, {}}), std::optional<QString>());
        }
        QCOMPARE(fileContent(file),
                 "; the player's own\n[General]\nbuiltInRoomTold=true\n" + line + '\n');
        QCOMPARE(hgs::PlayerSettings(file).linkOptions({}).library, library);
    }

    // A file as the card wrote it before it had a syntax of its own reads as it meant it.
    void olderCardsFileRead()
    {
        const QString file = m_dir.filePath(QStringLiteral("older.conf"));
        const QString comma = QStringLiteral("/home/p/Chat, Inc/wadapi.dll");
        const QString windows = QStringLiteral("C:\\Chat\\wadapi.dll");
        const QString prefix = QStringLiteral("/home/p/.wine; old");
        {
            QSettings older(file, QSettings::IniFormat);
            older.setValue("library", comma);
            older.setValue("wine", windows);
            older.setValue("winePrefix", prefix);
            older.setValue("builtInRoomTold", true);
        }
        const hgs::PlayerSettings settings(file);
        QCOMPARE(settings.fault(), std::optional<QString>());
        const hgs::LinkOptions options = settings.linkOptions({});
        QCOMPARE(options.library, comma);
        QCOMPARE(options.wineProgram, windows);
        QCOMPARE(options.winePrefix, prefix);
        QVERIFY(settings.builtInRoomTold());
    }

private:
    // The recording library at a path with a comma in it, made once.
    QString commaLibrary()
    {
        const QString folder = m_dir.filePath(QStringLiteral("Chat, Inc"));
        const QString library = folder + QStringLiteral("/libwadapi.so");
        if (!QFileInfo::exists(library)) {
            QDir().mkpath(folder);
            QFile::copy(QStringLiteral(HGS_FULL_LIBRARY), library);
        }
        return library;
    }

    // Makes `file` one that the test cannot read: without read permission, or where this user
    // reads every file (root), a link to a kernel setting that only takes writes.
    static void makeUnreadable(const QString& file)
    {
        QFile::setPermissions(file, {});
        if (!QFile(file).open(QIODevice::ReadOnly))
            return;
        QVERIFY(QFile::remove(file));
        QVERIFY(QFile::link(QStringLiteral("/proc/sys/vm/compact_memory"), file));
        QVERIFY(!QFile(file).open(QIODevice::ReadOnly));
    }

    QTemporaryDir m_dir;
};

QTEST_MAIN(CardStartTest)
#include "tst_cardstart.moc"
