// The card's side of the shared text area on its own: where its file lies and when its name goes,
// and which placed texts lie inside what the bridge uses.

#include "sharedtextarea.h"
#include "wireformat.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <limits>

namespace {

// The file's own path, from the one the bridge is given (drive Z: shows the whole file system).
QString localPath(const QString& forBridge)
{
    QString path = forBridge;
    // Takes off the drive letter and its colon, then turns the separators: Z:\run\area becomes
    // /run/area.
    return path.remove(0, 2).replace(u'\\', u'/');
}

} // namespace

// Plays the bridge's part against a SharedTextArea. The area makes its file and gives out a path,
// the test finds that file under its local name, and take then tells the area how many bytes the
// bridge uses. From then on the file's name is gone, and text gives a view only for ranges inside
// the used bytes. A temporary folder stands in for the user's runtime folder throughout.
class SharedTextAreaTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs before the other tests, since the variable must be set before make chooses the
        // folder for its file.
        QVERIFY(m_runtime.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void nameGoesOnceTheBridgeAnswers_data();
    void nameGoesOnceTheBridgeAnswers();
    void placedTextWithinTheUsedBytes_data();
    void placedTextWithinTheUsedBytes();

private:
    QTemporaryDir m_runtime;
};

void SharedTextAreaTest::nameGoesOnceTheBridgeAnswers_data()
{
    QTest::addColumn<qint64>("bridgeUses");
    QTest::addColumn<bool>("used");

    QTest::newRow("used") << qint64(4096) << true;
    // A bridge may claim more than the area holds; the used size must then be cut to at most
    // kAreaBytes.
    QTest::newRow("more than there is") << qint64(std::numeric_limits<std::int32_t>::max()) << true;
    QTest::newRow("not used") << qint64(0) << false;
}

void SharedTextAreaTest::nameGoesOnceTheBridgeAnswers()
{
    QFETCH(qint64, bridgeUses);
    QFETCH(bool, used);

    hgs::SharedTextArea area;
    const std::optional<QString> forBridge = area.make();
    QVERIFY(forBridge);
    QVERIFY2(forBridge->startsWith(u"Z:\\"), qPrintable(*forBridge));
    const QFileInfo file(localPath(*forBridge));
    QCOMPARE(file.absolutePath(), QFileInfo(m_runtime.path()).absoluteFilePath());
    QVERIFY(file.exists());
    QCOMPARE(area.usedBytes(), 0);

    // The name goes whatever the answer is, also for 0, when the area stays unused.
    area.take(bridgeUses);
    QVERIFY(!QFileInfo::exists(file.absoluteFilePath()));
    if (!used) {
        QCOMPARE(area.usedBytes(), 0);
        QVERIFY(!area.text(0, 1));
        return;
    }
    // Never more than the card mapped.
    QVERIFY(area.usedBytes() > 0);
    QVERIFY(area.usedBytes() <= std::min<qint64>(bridgeUses, hgs::wire::kAreaBytes));
    QVERIFY(area.text(0, area.usedBytes()));
    // One byte more than the used size must be refused, which fixes the limit exactly.
    QVERIFY(!area.text(0, area.usedBytes() + 1));
}

void SharedTextAreaTest::placedTextWithinTheUsedBytes_data()
{
    QTest::addColumn<qint64>("offset");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("inside");

    QTest::newRow("at the start") << qint64(0) << qint64(10) << true;
    // With 4096 bytes used, 4086 + 10 = 4096 just fits, while 4087 + 10 = 4097 below does not.
    QTest::newRow("up to the end") << qint64(4086) << qint64(10) << true;
    QTest::newRow("empty at the end") << qint64(4096) << qint64(0) << true;
    QTest::newRow("one byte past the end") << qint64(4087) << qint64(10) << false;
    // Even an empty text must start no later than the end, so offset 4097 is refused although its
    // size is 0.
    QTest::newRow("starts past the end") << qint64(4097) << qint64(0) << false;
    QTest::newRow("negative offset") << qint64(-1) << qint64(10) << false;
    QTest::newRow("negative size") << qint64(10) << qint64(-1) << false;
}

void SharedTextAreaTest::placedTextWithinTheUsedBytes()
{
    QFETCH(qint64, offset);
    QFETCH(qint64, size);
    QFETCH(bool, inside);

    hgs::SharedTextArea area;
    const std::optional<QString> forBridge = area.make();
    QVERIFY(forBridge);
    // What the bridge wrote is what the card reads, at the same place.
    {
        // Written before take, because the file can no longer be opened by name afterwards.
        // Leaving the block closes the file, which flushes the bytes out of QFile's buffer before
        // the area is read.
        QFile file(localPath(*forBridge));
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(4086));
        QCOMPARE(file.write("0123456789", 10), 10);
    }
    area.take(4096);
    const std::optional<QByteArrayView> text = area.text(offset, size);
    // Tests whether there is a view, not whether it has bytes: the empty text at the end counts as
    // inside.
    QCOMPARE(bool(text), inside);
    // Only this offset holds the ten digits, in bytes 4086 to 4095.
    if (text && offset == 4086)
        QCOMPARE(text->toByteArray(), QByteArray("0123456789"));
    if (text)
        QCOMPARE(text->size(), size);
}

QTEST_GUILESS_MAIN(SharedTextAreaTest)
#include "tst_sharedtextarea.moc"
