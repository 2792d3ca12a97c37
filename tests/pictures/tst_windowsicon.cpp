// The Windows program's icon file (win32/resources/hgs-player.ico), which the pigart tool writes
// from the core's drawing: every size that Windows asks for, read back by Qt's own reader of
// icon files, pixel for pixel the drawing; the committed file and a fresh one from the tool.

#include "pigpictures.h"
#include "windowsicon.h"

#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <map>

namespace {

// What the directory of an icon file says of one image.
struct IconEntry {
    int size = 0;
    int bitsPerPixel = 0;
    QByteArray data;
};

// Reads the directory by the file format's layout; fails the test on a directory that does not
// add up.
std::vector<IconEntry> readDirectory(const QByteArray& file)
{
    std::vector<IconEntry> entries;
    const auto* bytes = reinterpret_cast<const uchar*>(file.constData());
    if (file.size() < 6 || qFromLittleEndian<quint16>(bytes) != 0 ||
        qFromLittleEndian<quint16>(bytes + 2) != 1)
        return entries;
    const int count = qFromLittleEndian<quint16>(bytes + 4);
    if (file.size() < 6 + 16 * count)
        return entries;
    for (int i = 0; i < count; ++i) {
        const uchar* entry = bytes + 6 + 16 * i;
        const int width = entry[0] == 0 ? 256 : entry[0];
        const int height = entry[1] == 0 ? 256 : entry[1];
        const quint32 length = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        if (width != height || offset > quint32(file.size()) ||
            length > quint32(file.size()) - offset)
            return {};
        entries.push_back({width, qFromLittleEndian<quint16>(entry + 6),
                           file.mid(qsizetype(offset), qsizetype(length))});
    }
    return entries;
}

} // namespace

class WindowsIconTest : public QObject {
    Q_OBJECT

private slots:
    void iconFileIsTheDrawing_data();
    void iconFileIsTheDrawing();
    void unwritableIconFileFails();
};

void WindowsIconTest::iconFileIsTheDrawing_data()
{
    // The committed file is the one the program takes in; it fails here when the drawing has
    // changed and the tool was not run again. The tool's own file shows what it writes now.
    QTest::addColumn<QString>("from");
    QTest::newRow("committed") << QString();
    QTest::newRow("written by the tool") << QStringLiteral("tool");
}

void WindowsIconTest::iconFileIsTheDrawing()
{
    QFETCH(QString, from);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = QStringLiteral(HGS_WINDOWS_ICON);
    if (!from.isEmpty()) {
        path = dir.filePath(QStringLiteral("icon/hgs-player.ico"));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("icon"))));
        QCOMPARE(QProcess::execute(QStringLiteral(HGS_PIGART_TOOL),
                                   {dir.filePath(QStringLiteral("pictures")), path}),
                 0);
    }
    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QByteArray bytes = file.readAll();

    // Each size once, in the directory's order, 32 bits with alpha; the largest as PNG, which
    // keeps the file small, the rest as bitmaps (a BITMAPINFOHEADER of 40 bytes first).
    const std::vector<IconEntry> entries = readDirectory(bytes);
    QCOMPARE(entries.size(), hgs::kWindowsIconSizes.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IconEntry& entry = entries[i];
        QCOMPARE(entry.size, hgs::kWindowsIconSizes[i]);
        QCOMPARE(entry.bitsPerPixel, 32);
        if (entry.size == 256) {
            QVERIFY(entry.data.startsWith("\x89PNG\r\n\x1a\n"));
        } else {
            QCOMPARE(qFromLittleEndian<quint32>(entry.data.constData()), quint32(40));
            // Twice the height: the colours, then the mask.
            QCOMPARE(qFromLittleEndian<qint32>(entry.data.constData() + 8), 2 * entry.size);
        }
    }

    // Read by Qt's reader of icon files, which knows nothing of the writer: the pixels of the
    // drawing at every size, the clear ones clear.
    QImageReader reader(path, "ico");
    QCOMPARE(reader.imageCount(), int(hgs::kWindowsIconSizes.size()));
    std::map<int, QImage> read;
    for (int i = 0; i < reader.imageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        read[image.width()] = image.convertToFormat(QImage::Format_ARGB32);
    }
    for (const int size : hgs::kWindowsIconSizes) {
        QVERIFY2(read.contains(size), qPrintable(QStringLiteral("no %1 px image").arg(size)));
        QCOMPARE(read[size], hgs::drawnIcon(size));
    }
}

void WindowsIconTest::unwritableIconFileFails()
{
    // A folder where the file should go: no icon file is written, and the tool says so.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QProcess tool;
    tool.start(QStringLiteral(HGS_PIGART_TOOL),
               {dir.filePath(QStringLiteral("pictures")), dir.path()});
    QVERIFY(tool.waitForFinished());
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(tool.readAllStandardError().startsWith("pigart: cannot write"));
}

QTEST_MAIN(WindowsIconTest)
#include "tst_windowsicon.moc"
