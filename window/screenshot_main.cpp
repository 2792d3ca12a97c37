// Renders the card in the middle of a game against the stand-in chat room and saves it as a PNG:
// registered, one turn banked, and a scoring roll with both pigs on the card.

#include "chatlink.h"
#include "hgs_playercard.h"
#include "librarybridge.h"
#include "messageboxcloser.h"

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
    return state.datathree == QLatin1String("2") && state.firstpig && state.secondpig;
}

bool rollUntilScoring(hgs::HGS_PlayerCard& window)
{
    auto* roll = window.findChild<QPushButton*>(QStringLiteral("RollPigs"));
    for (int attempt = 0; attempt < kMostRolls; ++attempt) {
        roll->click();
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
    hgs::LibraryBridge bridge(library.functions());
    hgs::ChatLink link(bridge);
    QTemporaryDir scratch;
    hgs::HGS_PlayerCard window(link, scratch.filePath(QStringLiteral("temp.tmp")));
    hgs::MessageBoxCloser closer;
    window.load();
    window.show();

    window.findChild<QPushButton*>(QStringLiteral("regcard"))->click();
    bool scoring = rollUntilScoring(window);
    if (scoring) {
        window.findChild<QPushButton*>(QStringLiteral("Hogsnort"))->click();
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
