// The Linux card's side of the Windows card's benchmark (bench/windows_card.sh): the card with the
// built-in room in its process, offscreen, times COUNT clicks of Update, each from the click to
// the command's end and the window painted anew, after one click that answers the boxes of a
// first scan; one line of milliseconds each. The room's settings (WADAPI_REPLAY for a long chat)
// come from the environment.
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
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

void press(hgs::HGS_PlayerCard& window, QPushButton& button)
{
    button.click();
    while (window.card().isBusy())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    window.repaint();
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
    QTemporaryDir scratch;
    hgs::HGS_PlayerCard window(link, scratch.filePath(QStringLiteral("temp.tmp")));
    hgs::MessageBoxCloser closer;
    window.load();
    window.show();
    auto& update = *window.findChild<QPushButton*>(QStringLiteral("getanydata"));
    press(window, update);
    for (int sample = 0; sample < count; ++sample) {
        QElapsedTimer timer;
        timer.start();
        press(window, update);
        std::printf("%.3f\n", double(timer.nsecsElapsed()) / 1e6);
    }
    window.close();
    return 0;
}
