// The pig picture store: the committed pictures as Qt images, the same as the core's drawing
// (pigart/, whose own tests are in tests/core/), and the drawing at the screen's ratio.

#include "pigpictures.h"

#include <QFile>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The side of a picture in pixels at ratio 1.
constexpr int kSize = hgs::pigart::kPictureSize;

// Writes a colour as its red, green and blue parts, for the message of a failed check.
QString describe(QRgb c)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
}

} // namespace

// Compares three sources of the same pictures: those compiled into the program, those drawn at run
// time, and the files the pigart tool writes. The embedded ones are checked for format, palette
// and equality with the drawing, and the tool is run as a process of its own. The last tests ask
// the store for a screen ratio and check the size, the ratio and the pixels it gives back. Qt Test
// runs the slots in the order they are declared, which the plugin test relies on.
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
    // Loads each picture and the icon first, so that a plugin they pull in is already mapped when
    // the list below is read.
    for (int index = 0; index < hgs::kPigPictureCount; ++index)
        QVERIFY(!hgs::pigPicture(index).isNull());
    QVERIFY(!hgs::programIcon().isNull());
    // Linux lists here the files mapped into this process, loaded plugins among them. Qt keeps its
    // image plugins in a folder named imageformats, so a line with that name gives one away.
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
    // Read straight from the resource without naming a format, which may load plugins. That is why
    // the plugin test has to come earlier.
    const QImage file(QStringLiteral(":/pigs/pig%1.png").arg(index));
    QVERIFY2(!file.isNull(), "picture not compiled in");
    QVERIFY(!file.hasAlphaChannel());
    QCOMPARE(file.size(), QSize(kSize, kSize));

    const QImage picture = hgs::pigPicture(index);
    QCOMPARE(picture.format(), QImage::Format_RGB888);
    QCOMPARE(picture.size(), QSize(kSize, kSize));
    // Images of different formats do not compare as equal, so the store's picture is brought to
    // the file's format first.
    QCOMPARE(picture.convertToFormat(file.format()), file);

    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const QRgb c = picture.pixel(x, y);
            // Exactly one match is asked for, so a colour listed twice in the palette fails here
            // as well as one that is missing from it.
            QVERIFY2(std::ranges::count(hgs::pigart::kPalette, c) == 1,
                     qPrintable(QStringLiteral("%1 at %2,%3 is no palette colour")
                                    .arg(describe(c))
                                    .arg(x)
                                    .arg(y)));
        }
}

void PigPicturesTest::embeddedPictureMatchesDrawing_data()
{
    // The same rows, one for each picture.
    embeddedPictureIsPlain24BitRgb_data();
}

void PigPicturesTest::embeddedPictureMatchesDrawing()
{
    // The committed files are written by the pigart tool; this fails when the drawing has
    // changed and the files were not written again.
    QFETCH(int, index);
    // Both sides must agree in every pixel, for every index of the store.
    QCOMPARE(hgs::pigPicture(index), hgs::drawnPigPicture(index));
}

void PigPicturesTest::indexOutsideStoreGivesNothing_data()
{
    QTest::addColumn<int>("index");
    QTest::newRow("-1") << -1;
    // The first index after the last picture. The extreme values below would show an index that is
    // used before it is checked.
    QTest::newRow("7") << 7;
    QTest::newRow("INT_MIN") << INT_MIN;
    QTest::newRow("INT_MAX") << INT_MAX;
}

void PigPicturesTest::indexOutsideStoreGivesNothing()
{
    QFETCH(int, index);
    QVERIFY(hgs::pigPicture(index).isNull());
    QVERIFY(hgs::drawnPigPicture(index).isNull());
    QVERIFY(hgs::pigPoseName(index).isEmpty());
}

void PigPicturesTest::poseNamesAreDistinct()
{
    QStringList names;
    for (int index = 0; index < hgs::kPigPictureCount; ++index)
        names << hgs::pigPoseName(index);
    // A null QString equals an empty one, so this catches both kinds of missing name.
    QVERIFY(!names.contains(QString()));
    // removeDuplicates returns how many entries it took out, so 0 means that all the names differ.
    QCOMPARE(names.removeDuplicates(), 0);
    // The order of the names matters: the last index is the one without a pig.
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
    const QImage drawn = hgs::drawnIcon(size);
    QCOMPARE(drawn.format(), QImage::Format_ARGB32);
    QCOMPARE(drawn.size(), QSize(size, size));
    // The same pixels as the drawing, the clear ones too.
    const hgs::pigart::PixelBuffer pixels = hgs::pigart::icon(size);
    // Compared with the buffer itself and not with another QImage, so a fault in the conversion to
    // an image shows here.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            QCOMPARE(drawn.pixel(x, y), pixels.pixel(x, y));
    const QIcon icon = hgs::programIcon();
    // The icon must hold this very size. Otherwise the pixmap asked for below could be scaled from
    // another one, and the comparison would be with the wrong picture.
    QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    // A pixmap may store its pixels in another format, so they are turned back to ARGB32 before
    // comparing.
    QCOMPARE(icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32), drawn);
}

void PigPicturesTest::toolWritesEveryPicture()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Neither of the two folder levels exists yet, so the tool has to create both.
    const QString folder = dir.filePath(QStringLiteral("made/here"));
    // execute gives the tool's exit code, or a negative number when it could not start or crashed,
    // so 0 covers all of these.
    QCOMPARE(QProcess::execute(QStringLiteral(HGS_PIGART_TOOL), {folder}), 0);
    for (int index = 0; index < hgs::pigart::kPictureCount; ++index) {
        const QImage written(folder + QStringLiteral("/pig%1.png").arg(index));
        QVERIFY(!written.hasAlphaChannel());
        // Reading a PNG may give another pixel layout than the drawing has, hence the conversion
        // before comparing.
        QCOMPARE(written.convertToFormat(QImage::Format_RGB888), hgs::drawnPigPicture(index));
    }
    for (const int size : hgs::pigart::kIconSizes) {
        const QImage written(folder + QStringLiteral("/icon-%1.png").arg(size));
        QCOMPARE(written.convertToFormat(QImage::Format_ARGB32), hgs::drawnIcon(size));
    }
}

void PigPicturesTest::toolWithoutFolderFails()
{
    QProcess tool;
    tool.start(QStringLiteral(HGS_PIGART_TOOL), {});
    QVERIFY(tool.waitForFinished());
    // Tells a tool that ended by itself with an error from one that crashed, for which the exit
    // code means nothing.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QVERIFY(tool.exitCode() != 0);
    QVERIFY(tool.readAllStandardError().startsWith("usage: pigart"));
}

void PigPicturesTest::storeAtOneToOneIsTheEmbeddedPictures_data()
{
    // Anything that is no ratio, and a ratio too close to 1 to change a 58-pixel picture.
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("1") << 1.0;
    // 58 * 1.005 = 58.29, which rounds to 58 pixels, the size of the embedded picture.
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
        // The picture must carry ratio 1 and not the ratio asked for, also in the rows for 1.005
        // and infinity.
        QCOMPARE(picture.devicePixelRatio(), 1.0);
    }
}

void PigPicturesTest::storeIsDrawnAtTheScreensRatio_data()
{
    // The ratio of the screen, the size the pictures are drawn at and the ratio they carry.
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("size");
    QTest::addColumn<qreal>("carried");
    // 58 * 1.25 = 72.5 is rounded up to 73 pixels. The other rows up to 3 come out whole, such as
    // 58 * 1.5 = 87.
    QTest::newRow("1.25") << 1.25 << 73 << 1.25;
    QTest::newRow("1.5") << 1.5 << 87 << 1.5;
    QTest::newRow("2") << 2.0 << 116 << 2.0;
    QTest::newRow("3") << 3.0 << 174 << 3.0;
    // The ratio is capped at 8, so the picture is 58 * 8 = 464 pixels wide and carries 8, not 100.
    QTest::newRow("100, drawn at 8 and enlarged by Qt") << 100.0 << 464 << 8.0;
}

void PigPicturesTest::storeIsDrawnAtTheScreensRatio()
{
    QFETCH(qreal, ratio);
    QFETCH(int, size);
    QFETCH(qreal, carried);
    const auto store = hgs::pigPictures(ratio);
    // Drawn directly at the expected size, as the reference for the pixels in the store.
    const auto drawn = hgs::pigart::pictures(size);
    for (int index = 0; index < hgs::kPigPictureCount; ++index) {
        const QImage& picture = store[std::size_t(index)];
        QCOMPARE(picture.format(), QImage::Format_RGB888);
        QCOMPARE(picture.size(), QSize(size, size));
        QCOMPARE(picture.devicePixelRatio(), carried);
        // As large on the screen as the 58-pixel picture, to within a device pixel.
        QVERIFY(std::abs(picture.deviceIndependentSize().width() - kSize) * carried < 1);
        // The drawing's own pixels at that size.
        QImage pixels = picture;
        // The reference image has ratio 1, so the carried ratio, already checked above, is taken
        // off a copy. Only the pixels are left to compare, and the store keeps its own image
        // unchanged.
        pixels.setDevicePixelRatio(1);
        QCOMPARE(pixels, hgs::toImage(drawn[std::size_t(index)], QImage::Format_RGB888));
    }
}

// Needs the main function with a GUI application, since the icon test makes pixmaps.
QTEST_MAIN(PigPicturesTest)
#include "tst_pigpictures.moc"
