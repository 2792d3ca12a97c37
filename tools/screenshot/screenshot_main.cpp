// Renders the card in the middle of a game against the stand-in chat room and saves it as a PNG:
// registered, one turn banked, and a scoring roll with both pigs on the card.

#include "chatlink.h"
#include "codepage.h"
#include "hgs_playercard.h"
#include "inprocesslibrary.h"
#include "messageboxcloser.h"
#include "qteventloop.h"
#include "wadapilibrary.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// A seed whose game gives a picture with a total and a current roll on it.
constexpr char kSeed[] = "11";
// Enough tries to reach a scoring roll with any seed; the pigs score most of the time.
constexpr int kMostRolls = 50;

bool showsScoringRoll(const hgs::CardState& state)
{
    return state.report.resultCode == u"2" && state.firstPigPicture && state.secondPigPicture;
}

// Clicks `button` and lets the command run to its end, its boxes answered by the closer.
void press(hgs::HGS_PlayerCard& window, const QString& button)
{
    window.findChild<QPushButton*>(button)->click();
    while (window.card().isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

bool rollUntilScoring(hgs::HGS_PlayerCard& window)
{
    for (int attempt = 0; attempt < kMostRolls; ++attempt) {
        press(window, QStringLiteral("RollPigs"));
        if (showsScoringRoll(window.cardState()))
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    // The stand-in reads these when the link opens.
    qputenv("WADAPI_SEED", kSeed);
    qputenv("WADAPI_PLAYER", "Porkchop");
    qputenv("WADAPI_HOST", "Truffle");
    qputenv("WADAPI_BUSY", "0");
    qunsetenv("WADAPI_REPLAY");

    QApplication app(argc, argv);
    hgs::WadapiLibrary library(QStringLiteral(HGS_STANDIN_LIBRARY));
    if (!library.isLoaded()) {
        std::fputs("hgs-screenshot: the stand-in chat room could not be loaded\n", stderr);
        return 1;
    }
    hgs::InProcessLibrary bridge(library.functions());
    hgs::QtEventLoop loop;
    hgs::ChatLink link(bridge, loop, hgs::codepage::ansiCodePage());
    QTemporaryDir scratch;
    hgs::HGS_PlayerCard window(link, scratch.filePath(QStringLiteral("temp.tmp")));
    hgs::MessageBoxCloser closer;
    window.load();
    window.show();

    press(window, QStringLiteral("regcard"));
    bool scoring = rollUntilScoring(window);
    if (scoring) {
        press(window, QStringLiteral("Hogsnort"));
        scoring = rollUntilScoring(window);
    }
    if (!scoring) {
        std::fputs("hgs-screenshot: the game never showed a scoring roll\n", stderr);
        return 1;
    }

    const QString output = QString::fromLocal8Bit(argv[1]);
    const bool saved = window.grab().save(output, "PNG");
    window.close();
    if (!saved) {
        std::fprintf(stderr, "hgs-screenshot: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
