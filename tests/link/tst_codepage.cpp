// The 8-bit code page against the system's own Windows-1252 converter, byte for byte.

#include "codepage.h"

#include <QHash>
#include <QStringDecoder>
#include <QTest>
#include <random>

namespace codepage = hgs::codepage;

class CodePageTest : public QObject {
    Q_OBJECT

private slots:
    void decodesEveryByteAsTheSystemDoes();
    void everyByteRoundTrips();
    void unmappableGoesOutAsQuestionMark_data();
    void unmappableGoesOutAsQuestionMark();
    void literalsRoundTrip_data();
    void literalsRoundTrip();
    void longMixedTextMatchesCharacterByCharacter();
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
    if (!system.isValid())
        QSKIP("this Qt has no Windows-1252 converter to compare with");
    const QByteArray bytes = everyByte();
    const QString expected = system.decode(bytes);
    const QString decoded = codepage::decode(bytes);
    QCOMPARE(decoded.size(), 256);
    for (int i = 0; i < 256; ++i)
        QCOMPARE(QString::number(decoded.at(i).unicode(), 16),
                 QString::number(expected.at(i).unicode(), 16));
}

void CodePageTest::everyByteRoundTrips()
{
    const QByteArray bytes = everyByte();
    QCOMPARE(codepage::encode(codepage::decode(bytes)), bytes);
}

void CodePageTest::unmappableGoesOutAsQuestionMark_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("CJK") << QString::fromUtf16(u"a\u4E00b") << QByteArray("a?b");
    QTest::newRow("C1 control 0x80 (the byte is the euro sign)")
        << QString::fromUtf16(u"\u0080") << QByteArray("?");
    QTest::newRow("outside the BMP: one character, one mark")
        << QString::fromUtf16(u"x\U0001F600y") << QByteArray("x?y");
    QTest::newRow("lone surrogate") << QString::fromUtf16(u"x\xD800y") << QByteArray("x?y");
    QTest::newRow("after a long ASCII run") << QString(40, u'a') + QString::fromUtf16(u"\u2603")
                                            << QByteArray(40, 'a') + QByteArray("?");
    QTest::newRow("surrogate pair across a block boundary")
        << QString(31, u'a') + QString::fromUtf16(u"\U0001F600") + QStringLiteral("z")
        << QByteArray(31, 'a') + QByteArray("?z");
}

void CodePageTest::unmappableGoesOutAsQuestionMark()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(codepage::encode(text), bytes);
}

void CodePageTest::literalsRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("roll") << QString::fromUtf16(u"\u0152ROLLthepigs\u0153")
                          << QByteArray("\x8C\x52\x4F\x4C\x4C\x74\x68\x65\x70\x69\x67\x73\x9C");
    QTest::newRow("pass") << QString::fromUtf16(u"\u0152HOGsnort\u0153")
                          << QByteArray("\x8C\x48\x4F\x47\x73\x6E\x6F\x72\x74\x9C");
    QTest::newRow("register") << QString::fromUtf16(u"\u00AEegister\u00B5 plz\u00AF")
                              << QByteArray("\xAE\x65\x67\x69\x73\x74\x65\x72\xB5\x20\x70\x6C"
                                            "\x7A\xAF");
    QTest::newRow("announcement") << QString::fromUtf16(
                                         u"Register now for \u00D7H\u00D6GSN\u00D6RT\u00D7")
                                  << QByteArray("Register now for \xD7H\xD6GSN\xD6RT\xD7");
    QTest::newRow("confirmation")
        << QString::fromUtf16(u"^\u00BA\u00A4\u00BA^\u00A4^\u00A4\u00BA\u00A4\u00BA^ You're "
                              u"Registered. ^\u00BA\u00A4\u00BA^\u00A4^\u00A4\u00BA\u00A4\u00BA^ "
                              u"\u00DD\u00D4\u00D9\u00F7")
        << QByteArray("^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ You're Registered. "
                      "^\xBA\xA4\xBA^\xA4^\xA4\xBA\xA4\xBA^ \xDD\xD4\xD9\xF7");
    QTest::newRow("roll-report marker")
        << QString::fromUtf16(u"h\u00F5g\u0161\u00F1\u00F5rt\u00F8PIG1\u00F8")
        << QByteArray("\x68\xF5\x67\x9A\xF1\xF5\x72\x74\xF8\x50\x49\x47\x31\xF8");
    QTest::newRow("ESP prefix") << QStringLiteral("ESP from ") << QByteArray("ESP from ");
}

void CodePageTest::literalsRoundTrip()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(codepage::encode(text), bytes);
    QCOMPARE(codepage::decode(bytes), text);
}

// The converters work in chunks; a long text that mixes every kind of character, at every
// distance from a chunk boundary, has to come out as converting one character at a time does.
void CodePageTest::longMixedTextMatchesCharacterByCharacter()
{
    QHash<char32_t, char> byteOf;
    for (int b = 0; b < 256; ++b)
        byteOf.insert(codepage::decode(QByteArray(1, char(b))).at(0).unicode(), char(b));

    const char32_t kinds[] = {u'a',   u' ',   u'\r',  0xE9,   0xF8,   0x0152,
                              0x0161, 0x20AC, 0x0081, 0x0080, 0x4E00, 0x1F600};
    std::mt19937 random(7);
    QString text;
    QByteArray expected;
    for (int i = 0; i < 20000; ++i) {
        // Mostly ASCII, as chat is, with runs of other characters.
        const char32_t c =
            random() % 4 ? char32_t(u'a' + random() % 26) : kinds[random() % std::size(kinds)];
        text.append(QString::fromUcs4(&c, 1));
        expected.append(byteOf.value(c, '?'));
    }
    QCOMPARE(codepage::encode(text), expected);

    QByteArray bytes(20011, Qt::Uninitialized);
    QString decoded;
    for (char& b : bytes) {
        b = char(random() % 3 ? 'a' + random() % 26 : random() % 256);
        decoded.append(codepage::decode(QByteArray(1, b)));
    }
    QCOMPARE(codepage::decode(bytes), decoded);
}

QTEST_GUILESS_MAIN(CodePageTest)
#include "tst_codepage.moc"
