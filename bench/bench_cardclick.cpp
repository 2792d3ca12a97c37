// The Linux card's side of the Windows card's benchmark (bench/windows_card.sh): the card with the
// built-in room in its process, on the display it is given, times COUNT clicks of Update, after
// one click that answers the boxes of a first scan, as cardprobe.exe times the Windows card's:
// the click runs the command to its end before it returns, then the paints that the command left
// waiting are made, as the event loop makes them; nothing is painted that the card did not ask
// for. One line each, in milliseconds: the click returned, the click painted. The scan's scratch
// file is temp.tmp in the current folder, as the card's own. The room's settings (WADAPI_REPLAY
// for a long chat) come from the environment.
//
//   bench_cardclick COUNT

#include "chatlink.h"
#include "codepage.h"
#include "hgs_playercard.h"
#include "inprocesslibrary.h"
#include "messageboxcloser.h"
#include "qteventloop.h"
#include "wadapilibrary.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>

namespace {

// The milliseconds from the click until it returned and until what it changed was painted.
struct ClickTimes {
    double returned = 0;
    double painted = 0;
};

ClickTimes press(hgs::HGS_PlayerCard& window, QPushButton& button)
{
    QElapsedTimer timer;
    timer.start();
    button.click();
    while (window.card().isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double returned = double(timer.nsecsElapsed()) / 1e6;
    // The update requests that the command posted, which paint and flush what it changed.
    QCoreApplication::processEvents();
    return {returned, double(timer.nsecsElapsed()) / 1e6};
}

} // namespace

int main(int argc, char* argv[])
{
    const int count = argc == 2 ? std::atoi(argv[1]) : 0;
    if (count < 1) {
        std::fprintf(stderr, "usage: %s COUNT\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    hgs::WadapiLibrary library(QStringLiteral(HGS_STANDIN_LIBRARY));
    if (!library.isLoaded()) {
        std::fputs("bench_cardclick: the built-in room could not be loaded\n", stderr);
        return 1;
    }
    hgs::InProcessLibrary inProcess(library.functions());
    hgs::QtEventLoop loop;
    hgs::ChatLink link(inProcess, loop, hgs::codepage::ansiCodePage());
    hgs::HGS_PlayerCard window(link, QStringLiteral("temp.tmp"));
    hgs::MessageBoxCloser closer;
    window.load();
    window.show();
    auto& update = *window.findChild<QPushButton*>(QStringLiteral("getanydata"));
    press(window, update);
    for (int sample = 0; sample < count; ++sample) {
        const ClickTimes times = press(window, update);
        std::printf("%.3f %.3f\n", times.returned, times.painted);
    }
    window.close();
    return 0;
}
