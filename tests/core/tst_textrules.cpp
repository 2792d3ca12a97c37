#include "codepage.h"
#include "textrules.h"

#include <QTest>

using namespace hgs;

// The card applies the rules to the chat's bytes in the code page.
class TextRulesTest : public QObject {
    Q_OBJECT

private slots:
    void position_data()
    {
        QTest::addColumn<QString>("haystack");
        QTest::addColumn<QString>("needle");
        QTest::addColumn<qsizetype>("expected");
        QTest::newRow("first occurrence, 1-based") << "a:b:c"
                                                   << ":" << qsizetype(2);
        QTest::newRow("at the start") << "abc"
                                      << "ab" << qsizetype(1);
        QTest::newRow("not there") << "abc"
                                   << "x" << qsizetype(0);
        QTest::newRow("case matters") << "ESP from"
                                      << "esp" << qsizetype(0);
        QTest::newRow("longer than the text") << "ab"
                                              << "abc" << qsizetype(0);
        QTest::newRow("empty needle in a text") << "abc"
                                                << "" << qsizetype(1);
        QTest::newRow("empty needle in the empty text") << ""
                                                        << "" << qsizetype(0);
        QTest::newRow("needle in the empty text") << ""
                                                  << "a" << qsizetype(0);
    }
    void position()
    {
        QFETCH(QString, haystack);
        QFETCH(QString, needle);
        QFETCH(qsizetype, expected);
        const QByteArray haystackBytes = codepage::encode(haystack);
        const QByteArray needleBytes = codepage::encode(needle);
        QCOMPARE(text::position(haystackBytes, needleBytes), expected);
        QCOMPARE(text::contains(haystackBytes, needleBytes), expected != 0);
    }

    void trimSpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("spaces both sides") << "  a b  "
                                           << "a b";
        QTest::newRow("spaces alone") << "   "
                                      << "";
        QTest::newRow("tabs stay") << "\ta\t"
                                   << "\ta\t";
        QTest::newRow("line feed stays") << " \n "
                                         << "\n";
        QTest::newRow("no-break space stays")
            << QString::fromUtf16(u"\u00A0a ") << QString::fromUtf16(u"\u00A0a");
    }
    void trimSpaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text::trimSpaces(text).toString(), expected);
        const QByteArray bytes = codepage::encode(text);
        QCOMPARE(text::trimSpaces(bytes).toByteArray(), codepage::encode(expected));
    }

    void parts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("left");
        QTest::addColumn<QString>("expectedLeft");
        QTest::addColumn<qsizetype>("from");
        QTest::addColumn<QString>("expectedFrom");
        QTest::newRow("inside") << "abcdef" << qsizetype(2) << "ab" << qsizetype(3) << "cdef";
        QTest::newRow("left of zero, from the last")
            << "abc" << qsizetype(0) << "" << qsizetype(3) << "c";
        QTest::newRow("beyond the end") << "abc" << qsizetype(9) << "abc" << qsizetype(4) << "";
        QTest::newRow("far beyond the end")
            << "abc" << qsizetype(3) << "abc" << qsizetype(99) << "";
        QTest::newRow("empty text") << "" << qsizetype(1) << "" << qsizetype(1) << "";
    }
    void parts()
    {
        QFETCH(QString, text);
        QFETCH(qsizetype, left);
        QFETCH(QString, expectedLeft);
        QFETCH(qsizetype, from);
        QFETCH(QString, expectedFrom);
        const QByteArray bytes = codepage::encode(text);
        QCOMPARE(text::leftPart(bytes, left).toByteArray(), codepage::encode(expectedLeft));
        QCOMPARE(text::partFrom(bytes, from).toByteArray(), codepage::encode(expectedFrom));
        QCOMPARE(text::partFrom(bytes, from, 1).toByteArray(),
                 codepage::encode(expectedFrom.left(1)));
    }
};

QTEST_APPLESS_MAIN(TextRulesTest)
#include "tst_textrules.moc"
