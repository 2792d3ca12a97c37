#include "cardtestkit.h"

#include <QTest>

using namespace hgs;
using namespace hgs::testing;

class RollDisplayTest : public QObject {
    Q_OBJECT

private slots:
    void startState()
    {
        CardRig rig;
        const CardState& state = rig.card.state();
        QCOMPARE(state.host, "_");
        QCOMPARE(state.playerName, "_");
        QCOMPARE(
            (QStringList{state.report.firstPig, state.report.secondPig, state.report.resultCode,
                         state.report.points, state.totalPoints, state.currentRoll}),
            QStringList(6, "0"));
        QVERIFY(state.chatLines.isEmpty());
        QCOMPARE(state.chatText.text(), "Text1");
        QVERIFY(!state.firstPigPicture && !state.secondPigPicture);
    }

    // Past the start values' row, the labels start at total "11" and current "4", so that every
    // write shows. The card shows the report it holds when the chat has no newer one.
    void showRoll_data()
    {
        QTest::addColumn<QString>("totalBefore");
        QTest::addColumn<QString>("currentBefore");
        QTest::addColumn<QString>("dataone");
        QTest::addColumn<QString>("datatwo");
        QTest::addColumn<QString>("datathree");
        QTest::addColumn<QString>("datafour");
        QTest::addColumn<int>("firstpig");
        QTest::addColumn<int>("secondpig");
        QTest::addColumn<QString>("playerpoints");
        QTest::addColumn<QString>("current");

        // Result codes.
        QTest::newRow("start values") << "0"
                                      << "0"
                                      << "0"
                                      << "0"
                                      << "0"
                                      << "0" << 0 << 0 << "0"
                                      << "0";
        QTest::newRow("2: current roll") << "11"
                                         << "4"
                                         << "3"
                                         << "5"
                                         << "2"
                                         << "15" << 3 << 5 << "11"
                                         << "15";
        QTest::newRow("1: total, current zero") << "11"
                                                << "4"
                                                << "1"
                                                << "4"
                                                << "1"
                                                << "37" << 1 << 4 << "37"
                                                << "0";
        QTest::newRow("0: total, current zero") << "11"
                                                << "4"
                                                << "2"
                                                << "2"
                                                << "0"
                                                << "40" << 2 << 2 << "40"
                                                << "0";
        QTest::newRow("3: total, current zero") << "11"
                                                << "4"
                                                << "5"
                                                << "0"
                                                << "3"
                                                << "41" << 5 << 0 << "41"
                                                << "0";
        QTest::newRow("4: pictures only") << "11"
                                          << "4"
                                          << "1"
                                          << "2"
                                          << "4"
                                          << "99" << 1 << 2 << "11"
                                          << "4";
        QTest::newRow("9: pictures only") << "11"
                                          << "4"
                                          << "6"
                                          << "6"
                                          << "9"
                                          << "99" << 6 << 6 << "11"
                                          << "4";
        QTest::newRow("2.0 is 2") << "11"
                                  << "4"
                                  << "0"
                                  << "0"
                                  << "2.0"
                                  << "15" << 0 << 0 << "11"
                                  << "15";
        QTest::newRow("spaces around 2") << "11"
                                         << "4"
                                         << "0"
                                         << "0"
                                         << " 2 "
                                         << "15" << 0 << 0 << "11"
                                         << "15";
        QTest::newRow("2.5 is no case") << "11"
                                        << "4"
                                        << "0"
                                        << "0"
                                        << "2.5"
                                        << "15" << 0 << 0 << "11"
                                        << "4";
        QTest::newRow("points copied as text: empty") << "11"
                                                      << "4"
                                                      << "0"
                                                      << "0"
                                                      << "2"
                                                      << "" << 0 << 0 << "11"
                                                      << "";
        QTest::newRow("points copied as text: not a number")
            << "11"
            << "4"
            << "0"
            << "0"
            << "1"
            << "lots, 0x1F" << 0 << 0 << "lots, 0x1F"
            << "0";

        // Pig fields.
        QTest::newRow("same index in both") << "11"
                                            << "4"
                                            << "4"
                                            << "4"
                                            << "4"
                                            << "" << 4 << 4 << "11"
                                            << "4";
        QTest::newRow("half rounds to even") << "11"
                                             << "4"
                                             << "2.5"
                                             << "3.5"
                                             << "4"
                                             << "" << 2 << 4 << "11"
                                             << "4";
        QTest::newRow("fractions round to nearest") << "11"
                                                    << "4"
                                                    << "0.4"
                                                    << "5.6"
                                                    << "4"
                                                    << "" << 0 << 6 << "11"
                                                    << "4";
        QTest::newRow("spaces around a pig") << "11"
                                             << "4"
                                             << " 3 "
                                             << "  1"
                                             << "4"
                                             << "" << 3 << 1 << "11"
                                             << "4";

        // Fields the host never writes: a pig shows blank, a code changes no label.
        QTest::newRow("pig beyond 6 is blank") << "11"
                                               << "4"
                                               << "7"
                                               << "9"
                                               << "2"
                                               << "8" << 6 << 6 << "11"
                                               << "8";
        QTest::newRow("negative pig is blank") << "11"
                                               << "4"
                                               << "-1"
                                               << "1"
                                               << "4"
                                               << "" << 6 << 1 << "11"
                                               << "4";
        QTest::newRow("pig not a number is blank") << "11"
                                                   << "4"
                                                   << "x"
                                                   << ""
                                                   << "1"
                                                   << "8" << 6 << 6 << "8"
                                                   << "0";
        QTest::newRow("pig with a tab is no number") << "11"
                                                     << "4"
                                                     << "\t3"
                                                     << "3"
                                                     << "4"
                                                     << "" << 6 << 3 << "11"
                                                     << "4";
        QTest::newRow("code empty") << "11"
                                    << "4"
                                    << "1"
                                    << "2"
                                    << ""
                                    << "8" << 1 << 2 << "11"
                                    << "4";
        QTest::newRow("code a letter") << "11"
                                       << "4"
                                       << "1"
                                       << "2"
                                       << "x"
                                       << "8" << 1 << 2 << "11"
                                       << "4";
        QTest::newRow("code a full stop") << "11"
                                          << "4"
                                          << "1"
                                          << "2"
                                          << "."
                                          << "8" << 1 << 2 << "11"
                                          << "4";
        QTest::newRow("code infinite") << "11"
                                       << "4"
                                       << "1"
                                       << "2"
                                       << "inf"
                                       << "8" << 1 << 2 << "11"
                                       << "4";
    }
    void showRoll()
    {
        QFETCH(QString, dataone);
        QFETCH(QString, datatwo);
        QFETCH(QString, datathree);
        QFETCH(QString, datafour);
        CardState start = withHost(QStringLiteral("Hoggy"));
        start.playerName = QStringLiteral("Bob");
        start.report = {dataone, datatwo, datathree, datafour};
        QFETCH(QString, totalBefore);
        QFETCH(QString, currentBefore);
        start.totalPoints = totalBefore;
        start.currentRoll = currentBefore;
        CardRig rig(start);
        rig.bridge.chatText = chatText({announcement("Hoggy")});

        rig.card.update();
        const CardState& state = rig.card.state();

        QTEST(state.firstPigPicture.value_or(-1), "firstpig");
        QTEST(state.secondPigPicture.value_or(-1), "secondpig");
        QTEST(state.totalPoints, "playerpoints");
        QTEST(state.currentRoll, "current");
        // The fields themselves stay as they were.
        QCOMPARE((QStringList{state.report.firstPig, state.report.secondPig,
                              state.report.resultCode, state.report.points}),
                 (QStringList{dataone, datatwo, datathree, datafour}));
    }
};

QTEST_GUILESS_MAIN(RollDisplayTest)
#include "tst_rolldisplay.moc"
