// The card's pixels as the screen shows them, at the scale the program was started with
// (QT_SCALE_FACTOR, one run per scale) and in the usual and a dark colour scheme: the rules and
// the frames black on the card's white, and the pigs drawn at the screen's own pixels.

#include "chatlink.h"
#include "codepage.h"
#include "fakechatlibrary.h"
#include "hgs_playercard.h"
#include "layoutrects.h"
#include "pigart.h"
#include "pigpictures.h"
#include "qteventloop.h"

#include <QApplication>
#include <QPalette>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

using hgs::HGS_PlayerCard;

namespace {

constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kWhite = qRgb(255, 255, 255);

// A dark scheme as desktops set one: light text on dark grey.
QPalette darkPalette()
{
    QPalette dark;
    const QColor window(53, 53, 53);
    const QColor text(238, 238, 236);
    for (const auto role :
         {QPalette::Window, QPalette::Button, QPalette::Base, QPalette::AlternateBase,
          QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow})
        dark.setColor(role, role == QPalette::Base ? window.darker(120) : window);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                            QPalette::BrightText, QPalette::ToolTipText})
        dark.setColor(role, text);
    return dark;
}

QString describe(QRgb c)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// The device pixels that lie wholly inside logical pixel `logical`.
struct DeviceSpan {
    int first;
    int last;
};

DeviceSpan inside(int logical, qreal ratio)
{
    return {int(std::ceil(logical * ratio - 1e-9)),
            int(std::floor((logical + 1) * ratio + 1e-9)) - 1};
}

// The card in the given scheme, shown, with the side view (picture 1) in the first square and the
// face (picture 2) in the second.
struct CardRig {
    explicit CardRig(const QPalette& scheme) : saved(QApplication::palette())
    {
        QApplication::setPalette(scheme);
        hgs::CardState start;
        start.firstPigPicture = 1;
        start.secondPigPicture = 2;
        window.emplace(link, start);
        window->show();
    }
    ~CardRig()
    {
        window.reset();
        QApplication::setPalette(saved);
    }
    Q_DISABLE_COPY_MOVE(CardRig)

    // The window as the screen has it, in device pixels.
    QImage grab() { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

    QPalette saved;
    hgs::testing::FakeChatLibrary fake;
    hgs::QtEventLoop loop;
    hgs::ChatLink link{fake, loop, hgs::codepage::ansiCodePage()};
    std::optional<HGS_PlayerCard> window;
};

} // namespace

class CardPixelsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void linesShowBlackOnWhite_data();
    void linesShowBlackOnWhite();
    void pigsAreDrawnAtTheScreensPixels_data();
    void pigsAreDrawnAtTheScreensPixels();
    void pigsFollowTheWindowToAnotherScreen();

private:
    qreal m_ratio = 1;
};

void CardPixelsTest::initTestCase()
{
    bool given = false;
    const qreal scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    QVERIFY2(given, "run with QT_SCALE_FACTOR set");
    CardRig rig(QApplication::palette());
    QVERIFY(QTest::qWaitForWindowExposed(&*rig.window));
    m_ratio = rig.window->grab().devicePixelRatio();
    QCOMPARE(m_ratio, scale);
    QCOMPARE(rig.grab().size(), (QSizeF(hgs::clientSize()) * scale).toSize());
}

void CardPixelsTest::linesShowBlackOnWhite_data()
{
    // A line of the card, horizontal or vertical, at a logical row or column, looked at across
    // the line at `across` (a logical column of a row, a row of a column): the line's own pixels
    // are black and the pixels beside it white, on both sides.
    QTest::addColumn<bool>("dark");
    QTest::addColumn<Qt::Orientation>("orientation");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("across");
    const hgs::CardLayout& layout = hgs::kCardLayout;
    const QRect upper = hgs::qtRect(layout.upperRule);
    const QRect lower = hgs::qtRect(layout.lowerRule);
    const QRect first = hgs::qtRect(layout.firstSquare);
    const QRect second = hgs::qtRect(layout.secondSquare);
    for (const bool dark : {false, true}) {
        const char* scheme = dark ? "dark" : "usual";
        QTest::addRow("%s: upper rule, left end", scheme)
            << dark << Qt::Horizontal << upper.top() << upper.left();
        QTest::addRow("%s: upper rule, middle", scheme)
            << dark << Qt::Horizontal << upper.top() << upper.center().x();
        QTest::addRow("%s: lower rule, right end", scheme)
            << dark << Qt::Horizontal << lower.top() << lower.right();
        QTest::addRow("%s: left frame, top side", scheme)
            << dark << Qt::Horizontal << first.top() << first.center().x();
        QTest::addRow("%s: left frame, left side", scheme)
            << dark << Qt::Vertical << first.left() << first.center().y();
        QTest::addRow("%s: right frame, bottom side", scheme)
            << dark << Qt::Horizontal << second.bottom() << second.center().x();
        QTest::addRow("%s: right frame, right side", scheme)
            << dark << Qt::Vertical << second.right() << second.center().y();
    }
}

void CardPixelsTest::linesShowBlackOnWhite()
{
    QFETCH(bool, dark);
    QFETCH(Qt::Orientation, orientation);
    QFETCH(int, at);
    QFETCH(int, across);
    CardRig rig(dark ? darkPalette() : QApplication::palette());
    const QImage drawn = rig.grab();
    const DeviceSpan where = inside(across, m_ratio);
    const int middle = (where.first + where.last) / 2;
    const auto pixel = [&](int offset) {
        return orientation == Qt::Horizontal ? drawn.pixel(middle, offset)
                                             : drawn.pixel(offset, middle);
    };
    const auto expect = [&](int logical, QRgb colour, const char* what) {
        const DeviceSpan span = inside(logical, m_ratio);
        for (int offset = span.first; offset <= span.last; ++offset)
            QVERIFY2(pixel(offset) == colour,
                     qPrintable(QStringLiteral("%1 device pixel %2 across the line: %3")
                                    .arg(QLatin1String(what))
                                    .arg(offset)
                                    .arg(describe(pixel(offset)))));
    };
    expect(at, kBlack, "the line's");
    expect(at - 1, kWhite, "before the line, the");
    expect(at + 1, kWhite, "behind the line, the");
}

void CardPixelsTest::pigsAreDrawnAtTheScreensPixels_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("picture");
    QTest::newRow("usual: first pig, from the side") << false << QStringLiteral("firstpig") << 1;
    QTest::newRow("usual: second pig, face") << false << QStringLiteral("secondpig") << 2;
    QTest::newRow("dark: first pig, from the side") << true << QStringLiteral("firstpig") << 1;
}

void CardPixelsTest::pigsAreDrawnAtTheScreensPixels()
{
    QFETCH(bool, dark);
    QFETCH(QString, image);
    QFETCH(int, picture);
    CardRig rig(dark ? darkPalette() : QApplication::palette());
    const QImage drawn = rig.grab();
    const QWidget* pig = rig.window->findChild<QWidget*>(image);
    QVERIFY(pig);
    const int size = qRound(hgs::pigart::kPictureSize * m_ratio);
    const QRect area(qRound(pig->x() * m_ratio), qRound(pig->y() * m_ratio), size, size);
    const QImage shown = drawn.copy(area);

    // Only the picture's own colours: the screen's pixels are the picture's, not a blend of
    // them that an enlarged picture would show.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::ranges::count(hgs::pigart::kPalette, shown.pixel(x, y)) != 1)
                QFAIL(qPrintable(QStringLiteral("%1 at %2,%3 is no colour of the pictures")
                                     .arg(describe(shown.pixel(x, y)))
                                     .arg(x)
                                     .arg(y)));

    // The outline: the side view's body reaches the left edge of the picture at row 36, where
    // its outline runs straight down. Across it lie white, the outline as thick as one logical
    // pixel, then the pink skin.
    if (picture == 1) {
        const int row = (inside(36, m_ratio).first + inside(36, m_ratio).last) / 2;
        const QRgb* line = reinterpret_cast<const QRgb*>(shown.constScanLine(row));
        const QRgb* outline = std::find_if(line, line + size, [](QRgb c) { return c != kWhite; });
        const QRgb* skin =
            std::find_if(outline, line + size, [](QRgb c) { return c != hgs::pigart::kOutline; });
        QCOMPARE(describe(*outline), describe(hgs::pigart::kOutline));
        QCOMPARE(int(skin - outline), std::max(1, int(std::lround(m_ratio))));
        QCOMPARE(describe(*skin), describe(hgs::pigart::kPink));
    }

    // Drawn at the screen's own pixels: where a device pixel is a quarter of a logical one, the
    // curves show finer steps than whole logical pixels would, so not every square of
    // ratio x ratio device pixels is of one colour, as an enlarged picture is.
    const int whole = int(m_ratio);
    if (whole == m_ratio && whole > 1) {
        int finer = 0;
        for (int y = 0; y < size; y += whole)
            for (int x = 0; x < size; x += whole) {
                const QImage square = shown.copy(x, y, whole, whole);
                for (int i = 1; i < whole * whole; ++i)
                    if (square.pixel(i % whole, i / whole) != square.pixel(0, 0)) {
                        ++finer;
                        break;
                    }
            }
        QVERIFY2(finer > 0, "the picture is its 58-pixel self enlarged");
    }

    // And pixel for pixel the store's picture for this screen, the 58 x 58 picture at one device
    // pixel to the pixel.
    QImage expected =
        hgs::pigPictures(m_ratio)[std::size_t(picture)].convertToFormat(QImage::Format_RGB32);
    QCOMPARE(expected.size(), QSize(size, size));
    if (m_ratio == 1)
        QCOMPARE(expected, hgs::pigPicture(picture).convertToFormat(QImage::Format_RGB32));
    expected.setDevicePixelRatio(1);
    QImage seen = shown;
    seen.setDevicePixelRatio(1);
    QCOMPARE(seen, expected);
}

// Shown on a screen, and moved to one of another pixel ratio and back, the card draws its pigs
// for the screen it is on: the squares show the store's pictures for that screen's pixels, never
// those of another screen enlarged or shrunk.
void CardPixelsTest::pigsFollowTheWindowToAnotherScreen()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* first = screens.first();
    const auto other = std::find_if(screens.begin(), screens.end(), [&](QScreen* screen) {
        return screen->devicePixelRatio() != first->devicePixelRatio();
    });
    if (other == screens.end())
        QSKIP("one pixel ratio on every screen here (the two-screen run has two)");
    CardRig rig(QApplication::palette());
    QVERIFY(QTest::qWaitForWindowExposed(&*rig.window));
    const auto shownPig = [&] {
        const qreal ratio = rig.window->devicePixelRatioF();
        const QWidget* pig = rig.window->findChild<QWidget*>(QStringLiteral("firstpig"));
        const int size = qRound(hgs::pigart::kPictureSize * ratio);
        QImage seen =
            rig.grab().copy(qRound(pig->x() * ratio), qRound(pig->y() * ratio), size, size);
        seen.setDevicePixelRatio(1);
        return seen;
    };
    const auto storePig = [](qreal ratio) {
        QImage picture = hgs::pigPictures(ratio)[1].convertToFormat(QImage::Format_RGB32);
        picture.setDevicePixelRatio(1);
        return picture;
    };

    for (QScreen* screen : {first, *other, first}) {
        rig.window->windowHandle()->setScreen(screen);
        QTRY_COMPARE(rig.window->devicePixelRatioF(), screen->devicePixelRatio());
        QCOMPARE(shownPig(), storePig(screen->devicePixelRatio()));
    }
}

QTEST_MAIN(CardPixelsTest)
#include "tst_cardpixels.moc"
