// Finding the library by name through the system's loader, the built-in chat room in the
// program's own folders when the loader has none, and a card that keeps working when the library
// or some of its functions are missing. Each case runs in a process of its own, since the loader
// reads LD_LIBRARY_PATH when the process starts.

#include "chatlink.h"
#include "codepage.h"
#include "inprocesslibrary.h"
#include "qteventloop.h"
#include "qtstrings.h"
#include "recordingwadapi.h"
#include "stderrcapture.h"
#include "wadapilibrary.h"

#include "taskwaits.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <QTest>
#include <cstring>
#include <unistd.h>

using hgs::testing::waitFor;
using namespace hgs;

namespace {

// A copy of this program started with this argument searches as the card does and prints the
// file that it loaded.
constexpr char kSearchMode[] = "--search-as-the-card";

} // namespace

class WadapiLibraryTest : public QObject {
    Q_OBJECT

private slots:
    void foundByNameThroughTheLoader();
    void missingLibrary();
    void missingFunctions();
    void searchOfTheProgramsOwnFolders_data();
    void searchOfTheProgramsOwnFolders();
};

void WadapiLibraryTest::foundByNameThroughTheLoader()
{
    WadapiLibrary library;
    QVERIFY(library.isLoaded());

    InProcessLibrary bridge(library.functions());
    hgs::QtEventLoop loop;
    ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
    QString worldsawaytext;
    link.setChatTextReceiver([&](std::string_view text) {
        worldsawaytext = hgs::codepage::decode(hgs::toByteArrayView(text));
    });
    // Only the recording library in LD_LIBRARY_PATH has this function.
    const auto recordingState = reinterpret_cast<testing::RecordingLibrary* (*)()>(
        QLibrary(library.fileName()).resolve("RecordingLibraryState"));
    QVERIFY(recordingState);
    testing::RecordingLibrary* const recording = recordingState();
    recording->deliveries = {std::string("chat")};
    recording->statuses = {"6", "0"};

    QVERIFY(waitFor(link.openChatLink()));
    QVERIFY(waitFor(link.fetchChatText()));
    QVERIFY(waitFor(link.sendToHost(u"Host", u"x")));
    QVERIFY(waitFor(link.closeChatLink()));

    QCOMPARE(worldsawaytext, QStringLiteral("chat"));
    std::vector<std::string> functions;
    for (const auto& call : recording->calls)
        functions.push_back(call.function);
    QCOMPARE(functions, (std::vector<std::string>{"InitDDE", "DapiRegister", "DapiGetAllText",
                                                  "DapiCommunicate", "DapiCommunicate",
                                                  "DapiUnregister", "KillDDE"}));
}

void WadapiLibraryTest::missingLibrary()
{
    testing::StderrCapture capture;
    WadapiLibrary library;
    const QString error = capture.text();
    QVERIFY(!library.isLoaded());
    QCOMPARE(error.count(u'\n'), 1);
    QVERIFY2(error.contains(u"\"wadapi\" not found"), qPrintable(error));

    InProcessLibrary bridge(library.functions());
    hgs::QtEventLoop loop;
    ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
    QVERIFY(waitFor(link.openChatLink()));
    QVERIFY(waitFor(link.fetchChatText()));
    QVERIFY(waitFor(link.sendToHost(u"Host", u"x")));
    QVERIFY(waitFor(link.closeChatLink()));
}

void WadapiLibraryTest::missingFunctions()
{
    testing::StderrCapture capture;
    WadapiLibrary library(QStringLiteral(HGS_PARTIAL_LIBRARY));
    const QString error = capture.text();
    QVERIFY(library.isLoaded());
    QVERIFY(library.functions().initDde);
    QVERIFY(!library.functions().dapiCommunicate);
    QVERIFY(!library.functions().killDde);
    QCOMPARE(error.count(u'\n'), 1);
    QVERIFY2(error.contains(u"DapiCommunicate, KillDDE"), qPrintable(error));

    InProcessLibrary bridge(library.functions());
    hgs::QtEventLoop loop;
    ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
    QVERIFY(waitFor(link.openChatLink()));
    QVERIFY(waitFor(link.sendToHost(u"Host", u"x")));
    QVERIFY(waitFor(link.closeChatLink()));
}

void WadapiLibraryTest::searchOfTheProgramsOwnFolders_data()
{
    // Folders relative to an installed layout; the program lies in bin/.
    QTest::addColumn<QString>("roomFolder");   // where the built-in room lies, or nowhere
    QTest::addColumn<QString>("loaderFolder"); // LD_LIBRARY_PATH
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("message");

    const QString privateFolder =
        QDir::cleanPath(QStringLiteral("bin/" HGS_PRIVATE_LIBDIR_FROM_BINDIR));
    const QString loaded = QStringLiteral("loaded the built-in chat room ");
    QTest::newRow("beside the program") << "bin"
                                        << "empty" << true << loaded;
    QTest::newRow("in the private folder") << privateFolder << "empty" << true << loaded;
    QTest::newRow("nowhere") << QString() << "empty" << false << "\"wadapi\" not found";
    // The loader's library is the one the player meant: no fallback to the room beside it.
    QTest::newRow("loader finds a broken library")
        << "bin"
        << "broken" << false << "found chat library \"wadapi\" but could not load it";
}

void WadapiLibraryTest::searchOfTheProgramsOwnFolders()
{
    QFETCH(QString, roomFolder);
    QFETCH(QString, loaderFolder);
    QFETCH(bool, loads);
    QFETCH(QString, message);

    QTemporaryDir layout;
    QVERIFY(layout.isValid());
    const QDir root(layout.path());
    for (const char* folder : {"bin", "empty", "broken"})
        QVERIFY(root.mkpath(QString::fromLatin1(folder)));
    const QString program = root.filePath(QStringLiteral("bin/tst_wadapilibrary"));
    QVERIFY(QFile::copy(QCoreApplication::applicationFilePath(), program));
    // An empty file is no library: the loader finds it and fails on it.
    QFile broken(root.filePath(QStringLiteral("broken/libwadapi.so")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.close();
    QString room;
    if (!roomFolder.isEmpty()) {
        QVERIFY(root.mkpath(roomFolder));
        room = QDir::cleanPath(root.filePath(roomFolder + QStringLiteral("/libwadapi.so")));
        QVERIFY(QFile::copy(QStringLiteral(HGS_FULL_LIBRARY), room));
    }

    QProcess search;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_LIBRARY_PATH"), root.filePath(loaderFolder));
    search.setProcessEnvironment(environment);
    search.start(program, {QString::fromLatin1(kSearchMode)});
    QVERIFY(search.waitForFinished(30000));
    const QString error = QString::fromLocal8Bit(search.readAllStandardError());
    const QString loadedFile = QString::fromLocal8Bit(search.readAllStandardOutput()).trimmed();

    QCOMPARE(search.exitCode(), loads ? 0 : 1);
    QCOMPARE(loadedFile, loads ? room : QString());
    QCOMPARE(error.count(u'\n'), 1);
    QVERIFY2(error.contains(message), qPrintable(error));
    if (loads)
        QVERIFY2(error.contains(room), qPrintable(error));
    if (loaderFolder == QLatin1String("broken")) {
        // The loader's own error names the file it found.
        QVERIFY2(error.contains(broken.fileName()), qPrintable(error));
        QVERIFY2(!error.contains(u"built-in"), qPrintable(error));
    }
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], kSearchMode) == 0) {
        const WadapiLibrary library;
        std::printf("%s\n", qPrintable(library.fileName()));
        return library.isLoaded() ? 0 : 1;
    }
    WadapiLibraryTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_wadapilibrary.moc"
