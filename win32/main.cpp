// The Hogsnort player card on Windows: one window beside the chat client, with the chat client's
// library in the card's own process.

#include "cardsettings.h"
#include "chatlink.h"
#include "commandline.h"
#include "gdiobjects.h"
#include "librarycallwatch.h"
#include "playercardwindow.h"
#include "programoutput.h"
#include "startnotice.h"
#include "win32eventloop.h"
#include "windowscodepage.h"
#include "windowsfolders.h"
#include "windowslibrary.h"
#include "windowsoptions.h"
#include "windowsscratchfile.h"
#include "windowstext.h"

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>
#include <windows.h>

namespace {

using namespace hgs;
using namespace hgs::win32;

constexpr std::u16string_view kProgramName = u"hgs-player";
constexpr std::u16string_view kVersion = u"" HGS_PROGRAM_VERSION;

// The arguments after the program's own name, as Windows splits its command line.
std::vector<std::u16string> commandLineArguments()
{
    std::vector<std::u16string> arguments;
    int count = 0;
    wchar_t** split = CommandLineToArgvW(GetCommandLineW(), &count);
    if (split == nullptr)
        return arguments;
    for (int at = 1; at < count; ++at)
        arguments.push_back(toU16(split[at]));
    LocalFree(split);
    return arguments;
}

void sayLine(std::u16string_view from, std::u16string_view line)
{
    writeToConsole(Stream::Error, std::u16string(from) + u": " + std::u16string(line) + u"\n");
}

// The chat library that the options and the settings choose; none, for the file's fault, where
// the settings file cannot be used.
std::unique_ptr<WindowsLibraryChoice> chooseLibrary(const CardSettings& settings,
                                                    const CommandLine& line)
{
    if (const std::optional<std::u16string> fault = settings.fault())
        return std::make_unique<WindowsLibraryChoice>(WindowsLibraryChoice::NoLink{*fault});
    return std::make_unique<WindowsLibraryChoice>(settings.linkSettings(line.link).library);
}

int runCard(int show)
{
    const CommandLineReading read = readCommandLine(commandLineArguments(), cardOptions(kVersion));
    if (const auto* text = std::get_if<CommandLineText>(&read)) {
        // --help's options stand in columns.
        tellPlayer(Stream::Output, text->text, true);
        return 0;
    }
    if (const auto* refusal = std::get_if<CommandLineRefusal>(&read)) {
        tellPlayer(Stream::Error, refusal->line + u"\n");
        return 2;
    }
    const CommandLine& line = std::get<CommandLine>(read);

    CardSettings settings(settingsFilePath());
    if (line.remember) {
        if (const std::optional<std::u16string> problem = settings.remember(line.link)) {
            tellPlayer(Stream::Error, std::u16string(kProgramName) + u": " + *problem + u"\n");
            return 1;
        }
        sayLine(kProgramName, u"kept the chat library's settings in " + settings.fileName());
    }
    const std::unique_ptr<WindowsLibraryChoice> chosen = chooseLibrary(settings, line);
    for (const std::u16string& said : chosen->lines())
        sayLine(kApplicationTitle, said);

    Win32EventLoop loop;
    WindowsScratchFile scratch(L"temp.tmp");
    LibraryCallWatch calls(chosen->library());
    ChatLink link(calls, loop, systemCodePage());
    PlayerCardWindow window(link, calls, loop, scratch);
    // The commands of the advice name the card where it is, which is where the installer or the
    // player put it.
    const std::u16string program =
        toU16(programFolder()) + u"\\" + std::u16string(kProgramName) + u".exe";
    window.card().setLinkAdvice(linkAdvice(program, settings.fileName()));
    window.load();
    tellAtStart(
        window.card(), settings, chosen->playsInBuiltInRoom(),
        [](std::u16string_view problem) { sayLine(kApplicationTitle, problem); },
        builtInRoomNotice(program, settings.fileName()));
    window.show(show);

    // The card ends once it has closed its link, which may be a moment after the window went.
    MSG message{};
    BOOL got = 0;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) > 0) {
        if (window.takeDialogKey(message))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return got == 0 ? static_cast<int>(message.wParam) : 1;
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int show)
{
    // Nothing may leave the program unsaid: the one fault that can come this far is the
    // system refusing the card a window or memory.
    try {
        return runCard(show);
    } catch (const std::exception& fault) {
        const std::string what = fault.what();
        tellPlayer(Stream::Error, std::u16string(kProgramName) + u": " +
                                      std::u16string(what.begin(), what.end()) + u"\n");
        return 1;
    }
}
