// The card as a desktop shows it: every caption drawn whole in its control whatever the desktop's
// font, one font for the whole card, the labels one line high, and the pig icon.

#include "cardfont.h"
#include "chatlink.h"
#include "codepage.h"
#include "fakechatlibrary.h"
#include "hgs_playercard.h"
#include "qteventloop.h"

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

using hgs::HGS_PlayerCard;

namespace {

constexpr QRgb kCaptionGrey = 0xffc0c0c0;
constexpr int kLineHeight = 17;

struct CardRig {
    CardRig() : link(fake, loop, hgs::codepage::ansiCodePage()), window(link) {}

    hgs::testing::FakeChatLibrary fake;
    hgs::QtEventLoop loop;
    hgs::ChatLink link;
    HGS_PlayerCard window;
};

} // namespace

class CardLooksTest : public QObject {
    Q_OBJECT

private slots:
    void everyTextFitsItsControl_data();
    void everyTextFitsItsControl();
    void windowCarriesThePigIcon();
};

void CardLooksTest::everyTextFitsItsControl_data()
{
    // The desktop's interface font: a family (empty: the default one) and a size in points
    // (0: the default size).
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("pointSize");
    QTest::newRow("desktop default") << QString() << 0.0;
    QTest::newRow("big desktop font") << QString() << 14.0;
    QTest::newRow("huge desktop font") << QString() << 30.0;
    QTest::newRow("small desktop font") << QString() << 6.0;
    QTest::newRow("wide family") << QStringLiteral("DejaVu Sans Mono") << 9.0;
}

void CardLooksTest::everyTextFitsItsControl()
{
    QFETCH(QString, family);
    QFETCH(qreal, pointSize);
    const QFont saved = QApplication::font();
    const auto restore = qScopeGuard([&] { QApplication::setFont(saved); });
    QFont desktop = saved;
    if (!family.isEmpty())
        desktop.setFamily(family);
    if (pointSize > 0)
        desktop.setPointSizeF(pointSize);
    QApplication::setFont(desktop);
    const qreal desktopSize = QFontInfo(desktop).pointSizeF();

    CardRig rig;
    rig.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.window));
    const QFont card = rig.window.font();
    QVERIFY2(card.pointSizeF() >= std::min(desktopSize, hgs::kSmallestCardPointSize),
             qPrintable(card.toString()));
    QVERIFY2(card.pointSizeF() <= desktopSize, qPrintable(card.toString()));

    int texts = 0;
    for (QLabel* label : rig.window.findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        ++texts;
        const QString name = label->objectName();
        QCOMPARE(label->font(), card);
        const QFontMetrics metrics(label->font());
        QVERIFY2(metrics.horizontalAdvance(label->text()) < label->contentsRect().width(),
                 qPrintable(name));
        // Only the credit's first line lies inside the window: it is one line high there too.
        const int visibleHeight = rig.window.height() - label->y();
        QCOMPARE(std::min(label->height(), visibleHeight), kLineHeight);
        QVERIFY2(metrics.height() <= kLineHeight, qPrintable(name));
        if (label->alignment().testFlag(Qt::AlignRight)) {
            // A caption too wide for its label is cut at the left: the first column would show
            // ink.
            const QImage drawn = label->grab().toImage();
            for (int y = 0; y < drawn.height(); ++y)
                QVERIFY2(drawn.pixel(0, y) == kCaptionGrey, qPrintable(name));
        }
    }
    for (QPushButton* button : rig.window.findChildren<QPushButton*>()) {
        if (!button->isVisible())
            continue;
        ++texts;
        QCOMPARE(button->font(), card);
        const QFontMetrics metrics(button->font());
        const QRect room = hgs::captionRect(*button);
        QVERIFY2(metrics.horizontalAdvance(button->text()) < room.width(),
                 qPrintable(button->objectName()));
        QVERIFY2(metrics.height() <= room.height(), qPrintable(button->objectName()));
    }
    // Three captions, two value labels with "0", the host's "_", the credit and four buttons.
    QCOMPARE(texts, 11);

    // No smaller than it has to be: half a point more no longer fits, unless the desktop's own
    // size fits already.
    if (card.pointSizeF() < desktopSize && card.family() == desktop.family() &&
        card.stretch() == desktop.stretch()) {
        QFont larger = card;
        larger.setPointSizeF(card.pointSizeF() + 0.5);
        QVERIFY(!hgs::fitsEveryRoom(larger, hgs::textRooms(rig.window)));
    }
}

void CardLooksTest::windowCarriesThePigIcon()
{
    CardRig rig;
    const QList<QSize> sizes = rig.window.windowIcon().availableSizes();
    for (const int size : {16, 32, 48, 64, 128})
        QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
}

QTEST_MAIN(CardLooksTest)
#include "tst_cardlooks.moc"
