// One game through the real window and the real stand-in library: register, roll until a roll
// scores (with the mouse), pass (from the keyboard). What the host rolls comes from a game of the
// stand-in's own rules under the same seed, so the card is checked against the host's throws rather
// than against itself.

#include "chatlink.h"
#include "codepage.h"
#include "hgs_playercard.h"
#include "hogsnort.h"
#include "inprocesslibrary.h"
#include "messageboxcloser.h"
#include "pigpictures.h"
#include "qteventloop.h"
#include "wadapilibrary.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The first throw of this seed loses the turn, the next one scores.
constexpr std::uint32_t kSeed = 24;
constexpr int kMostRolls = 50;

const QPoint kFirstPicture(40, 152);
const QPoint kSecondPicture(184, 152);

} // namespace

class PlayerGameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void registerRollPass();

private:
    void click(const QString& button);
    QString labelText(const QString& name) const;
    void verifyPigs(const wadapi::RollReport& report) const;
    void verifyPicture(const QString& image, QPoint corner, int picture) const;

    std::unique_ptr<QTemporaryDir> m_scratch;
    std::unique_ptr<hgs::WadapiLibrary> m_library;
    std::unique_ptr<hgs::InProcessLibrary> m_inProcess;
    hgs::QtEventLoop m_loop;
    std::unique_ptr<hgs::ChatLink> m_link;
    std::unique_ptr<hgs::HGS_PlayerCard> m_window;
    std::unique_ptr<hgs::MessageBoxCloser> m_closer;
};

void PlayerGameTest::initTestCase()
{
    // The stand-in reads these when the link opens. Two busy answers before every send make the
    // card repeat each send.
    qputenv("WADAPI_SEED", QByteArray::number(kSeed));
    qputenv("WADAPI_PLAYER", "Porkchop");
    qputenv("WADAPI_HOST", "Truffle");
    qputenv("WADAPI_BUSY", "2");
    qunsetenv("WADAPI_REPLAY");

    m_scratch = std::make_unique<QTemporaryDir>();
    QVERIFY(m_scratch->isValid());
    m_library = std::make_unique<hgs::WadapiLibrary>(QStringLiteral(HGS_STANDIN_LIBRARY));
    QVERIFY(m_library->isLoaded());
    m_inProcess = std::make_unique<hgs::InProcessLibrary>(m_library->functions());
    m_link = std::make_unique<hgs::ChatLink>(*m_inProcess, m_loop, hgs::codepage::ansiCodePage());
    m_window = std::make_unique<hgs::HGS_PlayerCard>(
        *m_link, m_scratch->filePath(QStringLiteral("temp.tmp")));
    m_closer = std::make_unique<hgs::MessageBoxCloser>();
}

void PlayerGameTest::click(const QString& button)
{
    auto* push = m_window->findChild<QPushButton*>(button);
    QVERIFY(push);
    QTest::mouseClick(push, Qt::LeftButton);
    // The command waits out the busy answers on a timer and the boxes for their OK.
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->card().isBusy(), 10000);
}

QString PlayerGameTest::labelText(const QString& name) const
{
    return m_window->findChild<QLabel*>(name)->text();
}

void PlayerGameTest::verifyPicture(const QString& image, QPoint corner, int picture) const
{
    QImage rendered(m_window->size(), QImage::Format_RGB32);
    m_window->render(&rendered);
    QCOMPARE(rendered.copy(QRect(corner, QSize(58, 58))).convertToFormat(QImage::Format_RGB888),
             hgs::pigPicture(picture));
    QAccessibleInterface* readable =
        QAccessible::queryAccessibleInterface(m_window->findChild<QWidget*>(image));
    QVERIFY(readable->text(QAccessible::Name).endsWith(hgs::pigPoseName(picture)));
}

void PlayerGameTest::verifyPigs(const wadapi::RollReport& report) const
{
    verifyPicture(QStringLiteral("firstpig"), kFirstPicture, report.firstPig);
    verifyPicture(QStringLiteral("secondpig"), kSecondPicture, report.secondPig);
}

void PlayerGameTest::registerRollPass()
{
    wadapi::HogsnortGame host(kSeed);
    m_window->load();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

    // Register: the scan finds the host and says so; the register text follows the box.
    click(QStringLiteral("regcard"));
    QCOMPARE(m_closer->seenTexts(), QStringList({"registered"}));
    QCOMPARE(labelText(QStringLiteral("Hostname")), QStringLiteral("Truffle"));
    QCOMPARE(labelText(QStringLiteral("playerpoints")), QStringLiteral("0"));
    QCOMPARE(labelText(QStringLiteral("current")), QStringLiteral("0"));
    QVERIFY(m_window->findChild<QLabel*>(QStringLiteral("firstpig"))->pixmap().isNull());
    QVERIFY(m_window->findChild<QLabel*>(QStringLiteral("secondpig"))->pixmap().isNull());
    m_closer->forget();

    // Roll until a roll scores; a throw that loses the turn shows the total and a zero roll.
    QString total = QStringLiteral("0");
    bool scored = false;
    bool lostOne = false;
    for (int roll = 0; roll < kMostRolls && !scored; ++roll) {
        click(QStringLiteral("RollPigs"));
        const wadapi::PlayerStep step = host.roll();
        if (step.turnOver)
            host.playHouseTurn();
        const QString points = QString::number(step.report.points);
        verifyPigs(step.report);
        scored = step.report.code == wadapi::ResultCode::Scored;
        if (scored) {
            QCOMPARE(labelText(QStringLiteral("current")), points);
            QCOMPARE(labelText(QStringLiteral("playerpoints")), total);
        } else {
            lostOne = true;
            total = points;
            QCOMPARE(labelText(QStringLiteral("current")), QStringLiteral("0"));
            QCOMPARE(labelText(QStringLiteral("playerpoints")), total);
        }
        QCOMPARE(m_closer->seenTexts(), QStringList());
    }
    QVERIFY(scored);
    QVERIFY2(lostOne, "the seed no longer starts with a lost turn");

    // Pass, from the keyboard: the roll button has the focus after its clicks, Tab moves it on
    // and Space presses the pass button. The turn's points are banked and the last throw stays.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("RollPigs"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Hogsnort"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(!m_window->card().isBusy(), 10000);
    const wadapi::PlayerStep banked = host.pass();
    QCOMPARE(banked.report.code, wadapi::ResultCode::Banked);
    verifyPigs(banked.report);
    QCOMPARE(labelText(QStringLiteral("playerpoints")), QString::number(banked.report.points));
    QCOMPARE(labelText(QStringLiteral("current")), QStringLiteral("0"));
    QVERIFY(banked.report.points > 0);
    QCOMPARE(m_closer->seenTexts(), QStringList());
    QCOMPARE(labelText(QStringLiteral("Hostname")), QStringLiteral("Truffle"));

    QVERIFY(m_window->close());
    QVERIFY(m_window->isHidden());
}

QTEST_MAIN(PlayerGameTest)
#include "tst_playergame.moc"
