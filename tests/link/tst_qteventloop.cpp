// The core's event loop on Qt's: the link's back-off runs on timers while the thread stays free,
// and a timer destroyed before its time does not run.

#include "chatlink.h"
#include "codepage.h"
#include "fakechatlibrary.h"
#include "qteventloop.h"
#include "taskwaits.h"

#include <QTest>
#include <QTimer>

using hgs::ChatLink;
using hgs::Task;
using hgs::testing::FakeChatLibrary;
using hgs::testing::waitFor;
using namespace std::chrono_literals;

class QtEventLoopTest : public QObject {
    Q_OBJECT

private slots:
    void busyWaitsLeaveTheThreadFree();
    void destroyedTimerDoesNotRun();
};

// The back-off between busy answers is a timer: the send goes on from the event loop, which
// runs meanwhile.
void QtEventLoopTest::busyWaitsLeaveTheThreadFree()
{
    FakeChatLibrary bridge;
    hgs::QtEventLoop loop;
    ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
    QVERIFY(waitFor(link.openChatLink()));
    bridge.statuses.assign({"6", "6", "6", "0"});
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);

    Task<bool> send = link.sendToHost(u"Host", u"hello");

    QVERIFY(!send.isDone());
    QCOMPARE(bridge.sends().size(), std::size_t(1));
    QCOMPARE(waitFor(std::move(send)), true);
    QCOMPARE(bridge.sends().size(), std::size_t(4));
    QVERIFY2(ticks >= 3, qPrintable(QString::number(ticks)));
}

void QtEventLoopTest::destroyedTimerDoesNotRun()
{
    hgs::QtEventLoop loop;
    int cancelledRuns = 0;
    int keptRuns = 0;
    auto cancelled = loop.runAfter(5ms, [&] { ++cancelledRuns; });
    const auto kept = loop.runAfter(10ms, [&] { ++keptRuns; });
    cancelled.reset();
    QTRY_COMPARE(keptRuns, 1);
    QCOMPARE(cancelledRuns, 0);
}

QTEST_GUILESS_MAIN(QtEventLoopTest)
#include "tst_qteventloop.moc"
