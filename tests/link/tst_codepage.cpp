// The code page for Qt's texts: against the system's own Windows-1252 converter, byte for byte,
// and the same as the core's table (whose own tests are in tests/core/) for every kind of text.

#include "codepage.h"
#include "qtstrings.h"

#include <QStringDecoder>
#include <QTest>

namespace codepage = hgs::codepage;

// Checks decoding and encoding between bytes and QString in two ways. Every byte value goes
// through the system's converter and the code page and must give the same characters, then the way
// back must restore the bytes. Sample texts are encoded with replacement marks and also through
// encodeExactly, which must refuse a text that needs a mark.
class CodePageTest : public QObject {
    Q_OBJECT

private slots:
    void decodesEveryByteAsTheSystemDoes();
    void wrapsTheCoresTable_data();
    void wrapsTheCoresTable();
};

static QByteArray everyByte()
{
    QByteArray bytes(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i)
        bytes[i] = char(i);
    return bytes;
}

void CodePageTest::decodesEveryByteAsTheSystemDoes()
{
    QStringDecoder system("windows-1252");
    // Without a converter there is nothing to compare with, so the test is skipped and does not
    // fail.
    if (!system.isValid())
        QSKIP("this Qt has no Windows-1252 converter to compare with");
    const QByteArray bytes = everyByte();
    const QString expected = system.decode(bytes);
    const QString decoded = codepage::decode(bytes);
    QCOMPARE(decoded.size(), 256);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(QString::number(decoded.at(i).unicode(), 16),
                 QString::number(expected.at(i).unicode(), 16));
    // The round trip fails if two bytes decode to the same character.
    QCOMPARE(codepage::encode(decoded), bytes);
}

void CodePageTest::wrapsTheCoresTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("exactly");

    QTest::newRow("empty") << QString() << QByteArray() << true;
    // Each hex escape ends at the first character that is no hex digit, so \x8C stops before the
    // R.
    QTest::newRow("roll") << QString::fromUtf16(u"\u0152ROLLthepigs\u0153")
                          << QByteArray("\x8CROLLthepigs\x9C") << true;
    QTest::newRow("outside the BMP: one character, one mark")
        << QString::fromUtf16(u"x\U0001F600y") << QByteArray("x?y") << false;
    QTest::newRow("CJK") << QString::fromUtf16(u"a\u4E00b") << QByteArray("a?b") << false;
}

void CodePageTest::wrapsTheCoresTable()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, exactly);
    QCOMPARE(codepage::encode(text), bytes);
    if (exactly) {
        QCOMPARE(codepage::decode(bytes), text);
        const std::optional<std::string> exact =
            codepage::ansiCodePage().encodeExactly(hgs::toU16String(text));
        // For the empty row this holds an empty string, which differs from no result.
        QVERIFY(exact);
        QCOMPARE(QByteArray::fromStdString(*exact), bytes);
    } else {
        QVERIFY(!codepage::ansiCodePage().encodeExactly(hgs::toU16String(text)));
    }
}

QTEST_GUILESS_MAIN(CodePageTest)
#include "tst_codepage.moc"
