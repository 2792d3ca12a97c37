// An ending signal inside the program: with the card idle the window closes as by its close box;
// with a message box open, the box and the command it belongs to end first, and the link is
// closed when the window goes.

#include "chatlink.h"
#include "codepage.h"
#include "fakechatbridge.h"
#include "hgs_playercard.h"
#include "terminationsignals.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

using hgs::HGS_PlayerCard;
using hgs::testing::FakeChatBridge;

class TerminationSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void idleCardClosesAsByItsCloseBox()
    {
        FakeChatBridge bridge;
        hgs::ChatLink link(bridge);
        HGS_PlayerCard window(link);
        const hgs::TerminationSignals termination(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(std::raise(SIGTERM), 0);

        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(bridge.functionNames(),
                 (QByteArrayList{"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
    }

    // Runs last: the event loops stay told to end.
    void openBoxEndsTheCommandFirst()
    {
        FakeChatBridge bridge;
        bridge.chatText = hgs::codepage::encode(QString::fromUtf16(
            u"Hoggy: Welcome! Register now for \u00D7H\u00D6GSN\u00D6RT\u00D7\r\n"));
        // The send after the box is never taken, which calls for a second box: it must not wait
        // for a player either.
        bridge.statuses.assign(std::size_t(hgs::ChatLink::kMaxSendAttempts), "6");
        hgs::ChatLink link(bridge, [](std::chrono::milliseconds) {});
        auto window = std::make_unique<HGS_PlayerCard>(link);
        const auto termination = std::make_unique<hgs::TerminationSignals>(*window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QString boxText;
        // The box runs its own event loop: the signal comes while it is open.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                boxText = box->text();
            std::raise(SIGTERM);
        });

        // Register finds the host, says "registered", and sends once the box is closed; the
        // chat client stays busy.
        window->findChild<QPushButton*>(QStringLiteral("regcard"))->click();

        QCOMPARE(boxText, QStringLiteral("registered"));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
        const QByteArrayList sends(hgs::ChatLink::kMaxSendAttempts, "DapiCommunicate");
        QCOMPARE(bridge.functionNames(),
                 QByteArrayList({"InitDDE", "DapiRegister", "DapiGetAllText"}) + sends);
        window.reset();
        QCOMPARE(bridge.functionNames().mid(3 + sends.size()),
                 (QByteArrayList{"DapiUnregister", "KillDDE"}));
    }
};

QTEST_MAIN(TerminationSignalsTest)
#include "tst_terminationsignals.moc"
