/*
 * Holds the pig pictures and program icon compiled into the card against the code that draws them,
 * and holds the drawings against transforms, bounds and colour ranges written down here
 * separately. The helpers turn, mirror, measure and describe images; the tests feed them the
 * embedded store, the drawing functions' results and the files that the pigart tool writes.
 * Pictures 1 and 2 are the drawings, and poses 0, 3, 4 and 5 are checked as transforms of them,
 * pose 5 by way of pose 0. All tests share one process, so the plugin check has to run before an
 * image is loaded without its format.
 */
#include "pigart.h"
#include "pigpictures.h"

#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

using Derivation = std::function<QImage(const QImage&)>;
// Lets a QTest data column carry a function, so that each row can bring its own transform. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Derivation)

namespace {

// The side of an embedded picture, 58 pixels; the sizes expected at other screen ratios are
// multiples of it.
constexpr int kSize = hgs::pigart::kPictureSize;
// qRgb sets the alpha to 255, as QImage::pixel does for an image without an alpha channel, so the
// two can be compared directly.
constexpr QRgb kWhite = qRgb(255, 255, 255);

// The transforms written out pixel by pixel, independent of the ones that draw the pictures.
QImage turnedAnticlockwise(const QImage& in)
{
    // Width and height change places. The right column of the input becomes the top row and the
    // left column the bottom row: at 58 pixels, the pixel at 0,10 lands at 10,57.
    QImage out(in.height(), in.width(), in.format());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, in.pixel(in.width() - 1 - y, x));
    return out;
}

// Reverses both axes, which equals mirroring left to right and then top to bottom: at 58 pixels,
// the pixel at 0,10 lands at 57,47.
QImage turnedHalfway(const QImage& in)
{
    QImage out(in.size(), in.format());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, in.pixel(in.width() - 1 - x, in.height() - 1 - y));
    return out;
}

// Rows stay and columns are reversed, so a figure that touches the right edge comes out touching
// the left one.
QImage mirroredLeftRight(const QImage& in)
{
    QImage out(in.size(), in.format());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, in.pixel(in.width() - 1 - x, y));
    return out;
}

// Columns stay and rows are reversed, so a gap above the figure comes out below it;
// droppedToBottom then closes that gap.
QImage mirroredTopBottom(const QImage& in)
{
    QImage out(in.size(), in.format());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, in.pixel(x, in.height() - 1 - y));
    return out;
}

// The smallest rectangle holding every non-white pixel; empty for a blank picture.
QRect figureBounds(const QImage& image)
{
    // A default QRect is empty, and uniting it with a rectangle gives that rectangle, so the first
    // coloured pixel sets the bounds alone. For a blank picture bottom() stays at -1.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != kWhite)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QImage droppedToBottom(const QImage& in)
{
    // How many rows the figure has to move. With its lowest pixel in row 47 of 58 the drop is 10:
    // rows 0 to 9 turn white and row 47 moves to row 57. A blank picture gives 57 - (-1) = 58, so
    // every row is filled with white.
    const int drop = in.height() - 1 - figureBounds(in).bottom();
    QImage out(in.size(), in.format());
    for (int y = 0; y < out.height(); ++y)
        for (int x = 0; x < out.width(); ++x)
            out.setPixel(x, y, y < drop ? kWhite : in.pixel(x, y - drop));
    return out;
}

// The colour families that the pictures may use.
bool isAllowedColour(QRgb c)
{
    // Pink keeps red at 255 with green equal to blue, so (255, 163, 163) passes and (255, 163,
    // 164) does not. Eye shine is a grey from 224 to 254, which leaves 255 to white itself.
    const int r = qRed(c), g = qGreen(c), b = qBlue(c);
    const bool white = c == kWhite;
    const bool outline = c == qRgb(31, 31, 31);
    const bool darkRed = c == qRgb(123, 0, 0);
    const bool pink = r == 255 && g == b && g >= 91 && g <= 199;
    const bool rose = r >= 207 && r <= 239 && g >= 39 && g <= 115 && b >= 87 && b <= 135;
    const bool eyeShine = r == g && g == b && r >= 224 && r < 255;
    return white || outline || darkRed || pink || rose || eyeShine;
}

// Alpha is left out, so colours that differ in nothing else read the same in a failure message.
QString describe(QRgb c)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

// The first pixel of `image` in no colour of the palette, described with its place; empty when
// every pixel has a palette colour.
QString firstColourOutsidePalette(const QImage& image)
{
    // Goes row by row from the top, so the pixel reported is the topmost, and the leftmost in its
    // row. The count must be exactly one, so a colour entered twice in the palette is reported
    // too.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (std::ranges::count(hgs::pigart::kPalette, image.pixel(x, y)) != 1)
                return QStringLiteral("%1 at %2,%3 is no palette colour")
                    .arg(describe(image.pixel(x, y)))
                    .arg(x)
                    .arg(y);
    return {};
}

} // namespace

// QTest runs these slots in the order of their declaration and calls a _data slot before the test
// of the same name, which then runs once per row.
class PigPicturesTest : public QObject {
    Q_OBJECT

private slots:
    // First, before any other test reads a picture without naming its format.
    void picturesLoadNoImagePlugin();
    void embeddedPictureIsPlain24BitRgb_data();
    void embeddedPictureIsPlain24BitRgb();
    void embeddedPictureMatchesDrawing_data();
    void embeddedPictureMatchesDrawing();
    void indexOutsideStoreGivesNothing_data();
    void indexOutsideStoreGivesNothing();
    void poseDerivesFromDrawing_data();
    void poseDerivesFromDrawing();
    void blankPictureIsAllWhite();
    void figureSitsWhereDescribed_data();
    void figureSitsWhereDescribed();
    void colourAppearsWhereExpected_data();
    void colourAppearsWhereExpected();
    void paletteHoldsOnlyDescribedColours();
    void poseNamesAreDistinct();
    void embeddedIconMatchesDrawing_data();
    void embeddedIconMatchesDrawing();
    void toolWritesEveryPicture();
    void toolWithoutFolderFails();
    void storeAtOneToOneIsTheEmbeddedPictures_data();
    void storeAtOneToOneIsTheEmbeddedPictures();
    void storeIsDrawnAtTheScreensRatio_data();
    void storeIsDrawnAtTheScreensRatio();
};

// A picture read without its format named asks every image format plugin to read it, loading
// them all (and libjpeg) into the card.
void PigPicturesTest::picturesLoadNoImagePlugin()
{
    // Reads every picture and the icon first, so that a plugin loaded on their account is already
    // mapped when the map is read.
    for (int index = 0; index < hgs::kPigPictureCount; ++index)
        QVERIFY(!hgs::pigPicture(index).isNull());
    QVERIFY(!hgs::programIcon().isNull());
    // The kernel lists each file mapped into the process here, and Qt keeps its image format
    // plugins in a folder named imageformats, so a loaded plugin leaves at least one line.
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QByteArrayList plugins;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        if (line.contains("/imageformats/"))
            plugins.append(line);
    }
    QVERIFY2(plugins.isEmpty(), plugins.join('\n').constData());
}

void PigPicturesTest::embeddedPictureIsPlain24BitRgb_data()
{
    QTest::addColumn<int>("index");
    for (int index = 0; index < hgs::kPigPictureCount; ++index)
        QTest::addRow("pig%d", index) << index;
}

void PigPicturesTest::embeddedPictureIsPlain24BitRgb()
{
    QFETCH(int, index);
    // Loaded straight from the resource, past the store, to compare what the file holds with what
    // pigPicture makes of it. No format is named here, which may load the plugins that the first
    // test looks for.
    const QImage file(QStringLiteral(":/pigs/pig%1.png").arg(index));
    QVERIFY2(!file.isNull(), "picture not compiled in");
    QVERIFY(!file.hasAlphaChannel());
    QCOMPARE(file.size(), QSize(kSize, kSize));

    const QImage picture = hgs::pigPicture(index);
    QCOMPARE(picture.format(), QImage::Format_RGB888);
    QCOMPARE(picture.size(), QSize(kSize, kSize));
    // Image comparison takes the pixel format into account and the PNG reader chooses its own, so
    // the store's picture is converted to that before the pixels are compared.
    QCOMPARE(picture.convertToFormat(file.format()), file);

    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const QRgb c = picture.pixel(x, y);
            QVERIFY2(std::ranges::count(hgs::pigart::kPalette, c) == 1,
                     qPrintable(QStringLiteral("%1 at %2,%3 is no palette colour")
                                    .arg(describe(c))
                                    .arg(x)
                                    .arg(y)));
        }
}

void PigPicturesTest::embeddedPictureMatchesDrawing_data()
{
    // Uses the same rows, one per picture; the function called also adds the index column.
    embeddedPictureIsPlain24BitRgb_data();
}

void PigPicturesTest::embeddedPictureMatchesDrawing()
{
    // The committed files are written by the pigart tool; this fails when the drawing has
    // changed and the files were not written again.
    QFETCH(int, index);
    // Compares size, format and every pixel, so a change of a single pixel in the drawing code
    // shows here.
    QCOMPARE(hgs::pigPicture(index), hgs::pigart::picture(index));
}

void PigPicturesTest::indexOutsideStoreGivesNothing_data()
{
    QTest::addColumn<int>("index");
    // The values sit just outside both ends, 7 being one past the blank picture 6, and at the
    // limits of int, where a bounds check that does arithmetic on the index could overflow.
    QTest::newRow("-1") << -1;
    QTest::newRow("7") << 7;
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("INT_MAX") << INT_MAX;
}

void PigPicturesTest::indexOutsideStoreGivesNothing()
{
    QFETCH(int, index);
    QVERIFY(hgs::pigPicture(index).isNull());
    QVERIFY(hgs::pigart::picture(index).isNull());
    QVERIFY(hgs::pigPoseName(index).isEmpty());
}

void PigPicturesTest::poseDerivesFromDrawing_data()
{
    QTest::addColumn<int>("pose");
    QTest::addColumn<int>("drawing");
    QTest::addColumn<Derivation>("derive");
    // The turn takes drawing 2 from the left and bottom edges to the bottom and right ones, where
    // pose 0 is expected to sit.
    QTest::newRow("0 is 2 turned anticlockwise") << 0 << 2 << Derivation(turnedAnticlockwise);
    QTest::newRow("5 is 0 mirrored left to right") << 5 << 0 << Derivation(mirroredLeftRight);
    // Drawing 2 stands on the bottom edge with a gap above it. Mirrored, it hangs from the top
    // with the gap below, so it has to be dropped to stand on the edge again.
    QTest::newRow("4 is 2 mirrored top to bottom, dropped")
        << 4 << 2
        << Derivation([](const QImage& i) { return droppedToBottom(mirroredTopBottom(i)); });
    QTest::newRow("3 is 1 turned halfway, dropped")
        << 3 << 1 << Derivation([](const QImage& i) { return droppedToBottom(turnedHalfway(i)); });
}

void PigPicturesTest::poseDerivesFromDrawing()
{
    QFETCH(int, pose);
    QFETCH(int, drawing);
    QFETCH(Derivation, derive);
    // Both sides come from the embedded store, so this checks the files against each other without
    // calling the drawing code.
    QCOMPARE(hgs::pigPicture(pose), derive(hgs::pigPicture(drawing)));
}

void PigPicturesTest::blankPictureIsAllWhite()
{
    // Picture 6 is the blank one; a single pixel that is not pure white would make the bounds
    // non-empty.
    QVERIFY(figureBounds(hgs::pigPicture(6)).isEmpty());
}

void PigPicturesTest::figureSitsWhereDescribed_data()
{
    // Which side of the square the figure's middle lies on: -1 left, 0 middle, 1 right; and the
    // edges it must reach. The face reaches the left edge so that turned it reaches the bottom.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("side");
    QTest::addColumn<Qt::Edges>("touches");
    // Combining two edges gives Qt::Edges, the type of the column. A lone edge is a plain enum
    // value, hence the explicit conversion in the row for picture 4.
    QTest::newRow("0 lower right") << 0 << 1 << (Qt::RightEdge | Qt::BottomEdge);
    QTest::newRow("1 lower left") << 1 << -1 << (Qt::LeftEdge | Qt::BottomEdge);
    QTest::newRow("2 lower left") << 2 << -1 << (Qt::LeftEdge | Qt::BottomEdge);
    QTest::newRow("3 lower right") << 3 << 1 << (Qt::RightEdge | Qt::BottomEdge);
    // Pose 4 keeps the columns of drawing 2, so both rows bind the same middle: it must lie left
    // of the centre, but within the tolerance for the middle.
    QTest::newRow("4 bottom middle") << 4 << 0 << Qt::Edges(Qt::BottomEdge);
    QTest::newRow("5 lower left") << 5 << -1 << (Qt::LeftEdge | Qt::BottomEdge);
}

void PigPicturesTest::figureSitsWhereDescribed()
{
    QFETCH(int, index);
    QFETCH(int, side);
    QFETCH(Qt::Edges, touches);
    const QRect figure = figureBounds(hgs::pigPicture(index));
    Qt::Edges touched;
    touched.setFlag(Qt::LeftEdge, figure.left() == 0);
    touched.setFlag(Qt::RightEdge, figure.right() == kSize - 1);
    touched.setFlag(Qt::TopEdge, figure.top() == 0);
    touched.setFlag(Qt::BottomEdge, figure.bottom() == kSize - 1);
    // Asks for the listed edges and lets the figure reach others as well; the top edge alone is
    // ruled out for every row.
    QCOMPARE(touched & touches, touches);
    QVERIFY2(!touched.testFlag(Qt::TopEdge), "the figure should leave a gap at the top");

    // Twice the figure's middle, to stay in whole numbers; the square's is kSize - 1.
    const int offset = figure.left() + figure.right() - (kSize - 1);
    // The offset counts half pixels, so 8 allows four pixels either way. In the other case the
    // signs must agree: a figure from 0 to 50 gives 50 - 57 = -7, and times -1 that is above zero.
    if (side == 0)
        QVERIFY2(std::abs(offset) <= 8, qPrintable(QString::number(offset)));
    else
        QVERIFY2(offset * side > 0, qPrintable(QString::number(offset)));
}

void PigPicturesTest::colourAppearsWhereExpected_data()
{
    // Each colour must appear in the picture, and only inside the given area.
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRect>("area");
    const QRect all(0, 0, kSize, kSize);
    // 58 halves evenly: the upper half is rows 0 to 28 and the lower one rows 29 to 57, with no
    // row shared or left over.
    const QRect upperHalf(0, 0, kSize, kSize / 2);
    const QRect lowerHalf(0, kSize / 2, kSize, kSize / 2);
    const QRect upperLeft(0, 0, kSize / 2, kSize / 2);
    const QRect lowerRight(kSize / 2, kSize / 2, kSize / 2, kSize / 2);
    // The full width, but rows 20 to 35 alone.
    const QRect upperMiddle(0, 20, kSize, 16);

    QTest::newRow("face outline") << 2 << qRgb(31, 31, 31) << all;
    QTest::newRow("face pink") << 2 << qRgb(255, 163, 163) << all;
    QTest::newRow("face ears rose") << 2 << qRgb(239, 115, 135) << upperHalf;
    QTest::newRow("face ears deep rose") << 2 << qRgb(207, 39, 87) << upperHalf;
    QTest::newRow("face nostrils and mouth") << 2 << qRgb(123, 0, 0) << lowerHalf;
    QTest::newRow("face eye glints") << 2 << qRgb(247, 247, 247) << upperMiddle;
    QTest::newRow("side outline") << 1 << qRgb(31, 31, 31) << all;
    QTest::newRow("side pink") << 1 << qRgb(255, 163, 163) << all;
    QTest::newRow("side ear rose") << 1 << qRgb(239, 115, 135) << lowerRight;
    QTest::newRow("side ear deep rose") << 1 << qRgb(207, 39, 87) << lowerRight;
    QTest::newRow("side snout and mouth") << 1 << qRgb(123, 0, 0) << upperLeft;
    QTest::newRow("side eye glint") << 1 << qRgb(247, 247, 247) << upperHalf;
}

void PigPicturesTest::colourAppearsWhereExpected()
{
    QFETCH(int, index);
    QFETCH(QRgb, colour);
    QFETCH(QRect, area);
    const QImage picture = hgs::pigPicture(index);
    int found = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (picture.pixel(x, y) != colour)
                continue;
            // Counted before the place is checked. A stray pixel fails at once with its position;
            // a colour that appears nowhere is caught by the count after the loops.
            ++found;
            QVERIFY2(area.contains(x, y),
                     qPrintable(QStringLiteral("unexpected at %1,%2").arg(x).arg(y)));
        }
    QVERIFY2(found > 0, qPrintable(describe(colour) + QStringLiteral(" missing")));
}

void PigPicturesTest::paletteHoldsOnlyDescribedColours()
{
    // Checks the palette itself. With the tests that find every pixel in the palette, this keeps
    // the pictures within the colour families.
    for (const QRgb c : hgs::pigart::kPalette)
        QVERIFY2(isAllowedColour(c), qPrintable(describe(c)));
}

void PigPicturesTest::poseNamesAreDistinct()
{
    QStringList names;
    for (int index = 0; index < hgs::kPigPictureCount; ++index)
        names << hgs::pigPoseName(index);
    // An empty name would mean that an index inside the store was treated as one outside it.
    QVERIFY(!names.contains(QString()));
    // removeDuplicates returns how many names it took out. It keeps the order, so the last name
    // still belongs to the blank picture.
    QCOMPARE(names.removeDuplicates(), 0);
    QCOMPARE(names.last(), QStringLiteral("no pig"));
}

void PigPicturesTest::embeddedIconMatchesDrawing_data()
{
    QTest::addColumn<int>("size");
    for (const int size : hgs::pigart::kIconSizes)
        QTest::addRow("%d px", size) << size;
}

void PigPicturesTest::embeddedIconMatchesDrawing()
{
    QFETCH(int, size);
    const QImage drawn = hgs::pigart::icon(size);
    QCOMPARE(drawn.size(), QSize(size, size));
    // The face on a clear square: the corners show the desktop behind the icon.
    for (const QPoint corner : {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1)})
        QCOMPARE(qAlpha(drawn.pixel(corner)), 0);
    // The middle has to be fully opaque, so an icon that is clear all over cannot pass on its
    // corners.
    QCOMPARE(qAlpha(drawn.pixel(size / 2, size / 2)), 255);
    const QIcon icon = hgs::programIcon();
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    // A pixmap may hold its pixels in another format, such as premultiplied alpha, so it is
    // converted to plain ARGB32 before the comparison with the drawing.
    QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32), drawn);
}

void PigPicturesTest::toolWritesEveryPicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Neither level of this path exists yet, so the tool has to create both.
    const QString folder = dir.filePath(QStringLiteral("made/here"));
    // QProcess::execute returns a negative number when the program cannot start or crashes, so
    // comparing with 0 covers those cases too.
    QCOMPARE(QProcess::execute(QStringLiteral(HGS_PIGART_TOOL), {folder}), 0);
    for (int index = 0; index < hgs::pigart::kPictureCount; ++index) {
        const QImage written(folder + QStringLiteral("/pig%1.png").arg(index));
        QVERIFY(!written.hasAlphaChannel());
        QCOMPARE(written.convertToFormat(QImage::Format_RGB888), hgs::pigart::picture(index));
    }
    for (const int size : hgs::pigart::kIconSizes) {
        const QImage written(folder + QStringLiteral("/icon-%1.png").arg(size));
        QCOMPARE(written.convertToFormat(QImage::Format_ARGB32), hgs::pigart::icon(size));
    }
}

void PigPicturesTest::toolWithoutFolderFails()
{
    QProcess tool;
    tool.start(QStringLiteral(HGS_PIGART_TOOL), {});
    QVERIFY(tool.waitForFinished());
    // A crash can also leave a non-zero exit code, so a normal exit is asked for first: the tool
    // has to refuse by itself.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY(tool.exitCode() != 0);
    QVERIFY(tool.readAllStandardError().startsWith("usage: pigart"));
}

void PigPicturesTest::storeAtOneToOneIsTheEmbeddedPictures_data()
{
    // Anything that is no ratio, and a ratio too close to 1 to change a 58-pixel picture.
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << 1.0;
    // 58 * 1.005 is 58.29, which still rounds to 58 pixels. The picture then has to carry the
    // ratio 1, not 1.005.
    QTest::newRow("1.005") << 1.005;
    QTest::newRow("0") << 0.0;
    QTest::newRow("-2") << -2.0;
    QTest::newRow("not a number") << qQNaN();
    QTest::newRow("infinite") << qInf();
}

void PigPicturesTest::storeAtOneToOneIsTheEmbeddedPictures()
{
    QFETCH(qreal, ratio);
    const auto store = hgs::pigPictures(ratio);
    for (int index = 0; index < hgs::kPigPictureCount; ++index) {
        const QImage& picture = store[std::size_t(index)];
        QCOMPARE(picture, hgs::pigPicture(index));
        QCOMPARE(picture.devicePixelRatio(), 1.0);
    }
}

void PigPicturesTest::storeIsDrawnAtTheScreensRatio_data()
{
    // The ratio of the screen, the size the pictures are drawn at and the ratio they carry.
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("carried");
    // 58 * 1.25 is 72.5, drawn at 73. Shown at 1.25 that is 58.4 units wide, off by 0.4, or half a
    // device pixel, which the test's bound of one allows.
    QTest::newRow("1.25") << 1.25 << 73 << 1.25;
    QTest::newRow("1.5") << 1.5 << 87 << 1.5;
    QTest::newRow("2") << 2.0 << 116 << 2.0;
    QTest::newRow("3") << 3.0 << 174 << 3.0;
    // The drawn size stops at 8 * 58 = 464, and the picture carries 8 rather than the ratio asked
    // for.
    QTest::newRow("100, drawn at 8 and enlarged by Qt") << 100.0 << 464 << 8.0;
}

void PigPicturesTest::storeIsDrawnAtTheScreensRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(int, size);
    QFETCH(qreal, carried);
    const auto store = hgs::pigPictures(ratio);
    for (int index = 0; index < hgs::kPigPictureCount; ++index) {
        const QImage& picture = store[std::size_t(index)];
        QCOMPARE(picture.format(), QImage::Format_RGB888);
        QCOMPARE(picture.size(), QSize(size, size));
        QCOMPARE(picture.devicePixelRatio(), carried);
        // As large on the screen as the 58-pixel picture, to within a device pixel.
        QVERIFY(std::abs(picture.deviceIndependentSize().width() - kSize) * carried < 1);
        const QString stranger = firstColourOutsidePalette(picture);
        QVERIFY2(stranger.isEmpty(), qPrintable(stranger));
        // Pictures 0 to 5 must still stand on the last row at the new size, where rounding could
        // leave a gap; picture 6 stays blank.
        if (index < 6)
            QCOMPARE(figureBounds(picture).bottom(), size - 1);
        else
            QVERIFY(figureBounds(picture).isEmpty());
    }
    // The poses come from the two drawings at this size as they do at 58 pixels.
    auto pixels = store;
    // The transforms above make images of ratio 1, and QCOMPARE tells images of different ratios
    // apart, so the copies are set to 1. The store itself keeps its ratio for the checks below.
    for (QImage& picture : pixels)
        picture.setDevicePixelRatio(1);
    QCOMPARE(pixels[0], turnedAnticlockwise(pixels[2]));
    QCOMPARE(pixels[5], mirroredLeftRight(pixels[0]));
    QCOMPARE(pixels[4], droppedToBottom(mirroredTopBottom(pixels[2])));
    QCOMPARE(pixels[3], droppedToBottom(turnedHalfway(pixels[1])));

    // The outline as thick as a pixel of the 58-pixel picture: across the side view's body at
    // the left edge, where the outline runs straight down, white gives way to the outline and
    // the outline to the skin.
    const int row = int(36.5 * size / kSize);
    // Rounded to whole pixels and at least one: 73 pixels give 1, 87 give 2, 174 give 3 and 464
    // give 8. The row above is the middle of row 36 scaled up, such as row 54 at 87 pixels.
    const int outlineWidth = std::max(1, int(std::lround(double(size) / kSize)));
    int x = 0;
    // Skips the white in front of the body; x stops at the first pixel that belongs to the figure.
    while (store[1].pixel(x, row) == kWhite)
        ++x;
    // All pixels of the expected width must be outline and the next one skin, so an outline too
    // thin fails in the loop and one too thick fails after it. Comparing descriptions puts
    // readable colours in the message.
    for (int step = 0; step < outlineWidth; ++step)
        QCOMPARE(describe(store[1].pixel(x + step, row)), describe(hgs::pigart::kOutline));
    QCOMPARE(describe(store[1].pixel(x + outlineWidth, row)), describe(hgs::pigart::kPink));
}

// Starts a GUI application, which the icon test needs, since a QPixmap cannot be made without one.
QTEST_MAIN(PigPicturesTest)
#include "tst_pigpictures.moc"
