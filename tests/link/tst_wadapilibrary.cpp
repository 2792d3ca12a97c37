// Finding the library by name through the system's loader, and a card that keeps working when
// the library or some of its functions are missing. Each case runs in a process of its own,
// since the loader reads LD_LIBRARY_PATH when the process starts.

#include "chatlink.h"
#include "codepage.h"
#include "librarybridge.h"
#include "recordingwadapi.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>
#include <unistd.h>

using namespace hgs;

namespace {

// Standard error of the process while it lives, as text.
class StderrCapture {
public:
    StderrCapture()
    {
        m_file.open();
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        dup2(m_file.handle(), STDERR_FILENO);
    }
    ~StderrCapture() { restore(); }

    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromLocal8Bit(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

} // namespace

class WadapiLibraryTest : public QObject {
    Q_OBJECT

private slots:
    void foundByNameThroughTheLoader();
    void missingLibrary();
    void missingFunctions();
};

void WadapiLibraryTest::foundByNameThroughTheLoader()
{
    WadapiLibrary library;
    QVERIFY(library.isLoaded());

    LibraryBridge bridge(library.functions());
    ChatLink link(bridge);
    QString worldsawaytext;
    link.setChatTextReceiver(
        [&](QByteArrayView text) { worldsawaytext = hgs::codepage::decode(text); });
    // Only the recording library in LD_LIBRARY_PATH has this function.
    const auto recordingState = reinterpret_cast<testing::RecordingLibrary* (*)()>(
        QLibrary(library.fileName()).resolve("RecordingLibraryState"));
    QVERIFY(recordingState);
    testing::RecordingLibrary* const recording = recordingState();
    recording->deliveries = {std::string("chat")};
    recording->statuses = {"6", "0"};

    link.openChatLink();
    link.fetchChatText();
    link.sendToHost(QStringLiteral("Host"), QStringLiteral("x"));
    link.closeChatLink();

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
    StderrCapture capture;
    WadapiLibrary library;
    const QString error = capture.text();
    QVERIFY(!library.isLoaded());
    QCOMPARE(error.count(u'\n'), 1);
    QVERIFY2(error.contains(u"\"wadapi\" not found"), qPrintable(error));

    LibraryBridge bridge(library.functions());
    ChatLink link(bridge);
    link.openChatLink();
    link.fetchChatText();
    link.sendToHost(QStringLiteral("Host"), QStringLiteral("x"));
    link.closeChatLink();
}

void WadapiLibraryTest::missingFunctions()
{
    StderrCapture capture;
    WadapiLibrary library(QStringLiteral(HGS_PARTIAL_LIBRARY));
    const QString error = capture.text();
    QVERIFY(library.isLoaded());
    QVERIFY(library.functions().initDde);
    QVERIFY(!library.functions().dapiCommunicate);
    QVERIFY(!library.functions().killDde);
    QCOMPARE(error.count(u'\n'), 1);
    QVERIFY2(error.contains(u"DapiCommunicate, KillDDE"), qPrintable(error));

    LibraryBridge bridge(library.functions());
    ChatLink link(bridge);
    link.openChatLink();
    link.sendToHost(QStringLiteral("Host"), QStringLiteral("x"));
    link.closeChatLink();
}

QTEST_GUILESS_MAIN(WadapiLibraryTest)
#include "tst_wadapilibrary.moc"
