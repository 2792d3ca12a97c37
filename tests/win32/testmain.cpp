// The main of the tests that run under Wine: GoogleTest's own, but for how it ends.
//
// On Windows GoogleTest keeps its values for each thread by starting, at the first test, a thread
// that waits for the main thread to end. A program whose tests take a few milliseconds may return
// from main before that thread has even begun to run; it then begins while the runtime destroys
// the program's statics on its way out, and now and then the process crashes after every test has
// passed (an access violation at exit, seen under load). Ending the process at once, with the
// output written, leaves nothing to destroy: the system stops that thread, wherever it is. Wine
// itself may still die of a signal while it stops a thread it is setting up, now and then on a
// loaded machine; tests/win32/winerun.sh runs such a program once more.

#include <gtest/gtest.h>

#include <cstdio>
#include <windows.h>

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
    ExitProcess(UINT(result));
}
