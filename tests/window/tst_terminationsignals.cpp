// An ending signal inside the program, wired to the window as the program wires it: with the card
// idle the window closes as by its close box; with a message box open, the box and the command it
// belongs to end there, and the link is closed; a signal that comes before the window waits for
// it, and a second one changes nothing.

#include "chatlink.h"
#include "codepage.h"
#include "fakechatlibrary.h"
#include "fakelibraryviews.h"
#include "hgs_playercard.h"
#include "qteventloop.h"
#include "terminationsignals.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <memory>

using hgs::HGS_PlayerCard;
using hgs::TerminationSignals;
using hgs::testing::FakeChatLibrary;

namespace {

void closeOnSignal(const TerminationSignals& termination, HGS_PlayerCard& window)
{
    QObject::connect(&termination, &TerminationSignals::received, &window, &QWidget::close);
}

} // namespace

class TerminationSignalsTest : public QObject {
    Q_OBJECT

private slots:
    void idleCardClosesAsByItsCloseBox()
    {
        FakeChatLibrary bridge;
        hgs::QtEventLoop loop;
        hgs::ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
        HGS_PlayerCard window(link);
        const TerminationSignals termination;
        closeOnSignal(termination, window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QCOMPARE(std::raise(SIGTERM), 0);

        QTRY_VERIFY(!window.isVisible());
        QCOMPARE(functionNamesOf(bridge),
                 (QByteArrayList{"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
    }

    // A signal while the card waits on a box: the box goes, the command ends where it waits
    // (the registration that would follow the box is never sent), and the link is closed.
    void openBoxEndsTheCommandWhereItWaits()
    {
        FakeChatLibrary bridge;
        bridge.chatText = hgs::codepage::ansiCodePage().encode(
            u"Hoggy: Welcome! Register now for \u00D7H\u00D6GSN\u00D6RT\u00D7\r\n");
        hgs::QtEventLoop loop;
        hgs::ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
        HGS_PlayerCard window(link);
        const TerminationSignals termination;
        closeOnSignal(termination, window);
        QSignalSpy ended(&window.cardSignals(), &hgs::CardSignals::ended);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Register finds the host and says "registered"; it would send once the box is closed.
        window.findChild<QPushButton*>(QStringLiteral("regcard"))->click();
        QTRY_VERIFY(qobject_cast<QMessageBox*>(QApplication::activeModalWidget()));
        QCOMPARE(qobject_cast<QMessageBox*>(QApplication::activeModalWidget())->text(),
                 QStringLiteral("registered"));

        QCOMPARE(std::raise(SIGTERM), 0);

        QTRY_COMPARE(ended.size(), 1);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(!window.isVisible());
        QCOMPARE(functionNamesOf(bridge),
                 (QByteArrayList{"InitDDE", "DapiRegister", "DapiGetAllText", "DapiUnregister",
                                 "KillDDE"}));
    }

    // Caught before there is a window to close, as the program catches them before it makes its
    // link: the signal is not lost, and the window closes once the event loop runs.
    void signalBeforeTheWindowWaitsForIt()
    {
        const TerminationSignals termination;
        QSignalSpy received(&termination, &TerminationSignals::received);
        QCOMPARE(std::raise(SIGHUP), 0);
        QCOMPARE(received.size(), 0);

        FakeChatLibrary bridge;
        hgs::QtEventLoop loop;
        hgs::ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
        HGS_PlayerCard window(link);
        closeOnSignal(termination, window);
        QSignalSpy ended(&window.cardSignals(), &hgs::CardSignals::ended);
        window.show();

        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.front().front().toInt(), SIGHUP);
        QVERIFY(!window.isVisible());
    }

    // Signals after the first, before the card has ended and after: each is heard, none ends the
    // card twice or closes the link twice.
    void secondSignalChangesNothing()
    {
        FakeChatLibrary bridge;
        hgs::QtEventLoop loop;
        hgs::ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
        HGS_PlayerCard window(link);
        const TerminationSignals termination;
        closeOnSignal(termination, window);
        QSignalSpy received(&termination, &TerminationSignals::received);
        QSignalSpy ended(&window.cardSignals(), &hgs::CardSignals::ended);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        for (const int signal : {SIGTERM, SIGHUP, SIGINT})
            QCOMPARE(std::raise(signal), 0);
        QTRY_COMPARE(received.size(), 3);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(std::raise(SIGTERM), 0);
        QTRY_COMPARE(received.size(), 4);

        QCOMPARE(ended.size(), 1);
        QVERIFY(!window.isVisible());
        QCOMPARE(functionNamesOf(bridge),
                 (QByteArrayList{"InitDDE", "DapiRegister", "DapiUnregister", "KillDDE"}));
    }
};

QTEST_MAIN(TerminationSignalsTest)
#include "tst_terminationsignals.moc"
