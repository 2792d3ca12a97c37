/*
 * Turns the arguments into one of three answers: the settings to run with, a text to print, or a
 * refusal. readCommandLine() first has given() sort the arguments into a Given, stopping at the
 * first faulty one, and only then weighs what the options mean together, so `--help` beside an
 * unknown option is still refused. One table holds the spellings for both parsing and help, and
 * the caller's CommandLineSystem decides which of its rows count. Nothing is kept between calls.
 */
#include "commandline.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace hgs {

namespace {

// The spellings are held without their dashes. An empty valueName also tells given() that the
// option takes no value, so it steers the parsing as well as the help text.
struct OptionNames {
    CardOption option;
    // 0 for none.
    char16_t shortName;
    std::u16string_view longName;
    // What its value is called in --help; empty for an option that takes none.
    std::u16string_view valueName;
};

// Every CardOption needs a row, because namesOf() relies on finding one. A row with a short name
// must take no value, since given() passes none for short options, and a row with a value needs
// its branch in take().
constexpr std::array kOptionNames{
    OptionNames{CardOption::Help, u'h', u"help", {}},
    OptionNames{CardOption::HelpAll, 0, u"help-all", {}},
    OptionNames{CardOption::Version, u'v', u"version", {}},
    OptionNames{CardOption::Bridge, 0, u"bridge", {}},
    OptionNames{CardOption::Library, 0, u"library", u"path"},
    OptionNames{CardOption::Wine, 0, u"wine", u"program"},
    OptionNames{CardOption::WinePrefix, 0, u"wine-prefix", u"folder"},
    OptionNames{CardOption::Remember, 0, u"remember", {}},
    OptionNames{CardOption::StateFolder, 0, u"state-folder", {}},
};

const OptionNames& namesOf(CardOption option)
{
    return *std::find_if(kOptionNames.begin(), kOptionNames.end(),
                         [option](const OptionNames& names) { return names.option == option; });
}

// An option missing from the system's list is unknown to both lookups below, although the table
// spells it.
bool has(const CommandLineSystem& system, CardOption option)
{
    return std::any_of(
        system.options.begin(), system.options.end(),
        [option](const CommandLineSystem::Option& own) { return own.option == option; });
}

// The system's option of that name, if it has one.
const OptionNames* longOption(const CommandLineSystem& system, std::u16string_view name)
{
    for (const OptionNames& names : kOptionNames)
        if (names.longName == name && has(system, names.option))
            return &names;
    return nullptr;
}

// Rows without a short name hold 0 and are passed over first; otherwise a NUL character in an
// argument would match them.
const OptionNames* shortOption(const CommandLineSystem& system, char16_t name)
{
    for (const OptionNames& names : kOptionNames)
        if (names.shortName != 0 && names.shortName == name && has(system, names.option))
            return &names;
    return nullptr;
}

// What the options given are, before their meaning is checked.
struct Given {
    // In the order typed, repeats included.
    std::vector<CardOption> options;
    // The last value given for each option that takes one.
    LinkSettings link;
    std::vector<std::u16string> others;

    bool contains(CardOption option) const
    {
        return std::find(options.begin(), options.end(), option) != options.end();
    }
};

// With the program `card` and the fault `unknown option '--x'` this gives `card: unknown option
// '--x' (see card --help)`.
CommandLineRefusal refusal(const CommandLineSystem& system, std::u16string_view fault)
{
    return {system.program + u": " + std::u16string(fault) + u" (see " + system.program +
            u" --help)"};
}

CommandLineRefusal refusal(const CommandLineSystem& system, std::u16string_view fault,
                           std::u16string_view typed)
{
    return refusal(system, std::u16string(fault) + u" '" + std::u16string(typed) + u"'");
}

// A later value overwrites an earlier one, so the last `--library` counts. For options other than
// these three the value is dropped.
void take(Given& given, CardOption option, std::u16string value)
{
    given.options.push_back(option);
    if (option == CardOption::Library)
        given.link.library = std::move(value);
    else if (option == CardOption::Wine)
        given.link.wineProgram = std::move(value);
    else if (option == CardOption::WinePrefix)
        given.link.winePrefix = std::move(value);
}

// The options and other arguments in `arguments`, or the first faulty one, as it was typed.
std::variant<Given, CommandLineRefusal> given(std::span<const std::u16string> arguments,
                                              const CommandLineSystem& system)
{
    Given given;
    bool optionsEnded = false;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::u16string& argument = arguments[at];
        // A lone `-` and an empty argument are too short to be options and count as other
        // arguments, as does everything after the first `--`, which is itself dropped.
        if (optionsEnded || argument.size() < 2 || argument.front() != u'-') {
            given.others.push_back(argument);
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument[1] == u'-') {
            const std::u16string_view body = std::u16string_view(argument).substr(2);
            // Only the first `=` divides name from value: `--library=a=b` gives `library` and
            // `a=b`. Without one, substr(0, npos) is the whole body.
            const std::size_t equals = body.find(u'=');
            const OptionNames* names = longOption(system, body.substr(0, equals));
            if (!names)
                return refusal(system, u"unknown option", argument);
            std::u16string value;
            if (names->valueName.empty()) {
                if (equals != std::u16string_view::npos)
                    return refusal(system, u"unexpected value in", argument);
            } else if (equals != std::u16string_view::npos) {
                value = body.substr(equals + 1);
            } else if (at + 1 < arguments.size()) {
                // The next argument is the value whatever it looks like: `--library --wine` makes
                // `--wine` the path. Advancing `at` keeps the loop from reading it again as an
                // option.
                value = arguments[++at];
            } else {
                return refusal(system, u"missing value after", argument);
            }
            take(given, names->option, std::move(value));
        } else {
            // Short options run together; none of them takes a value.
            const std::u16string_view body = std::u16string_view(argument).substr(1);
            const std::size_t equals = body.find(u'=');
            const std::u16string_view letters = body.substr(0, equals);
            // The order of the checks picks the message: `-x=1` is an unknown option because of
            // its letter, `-h=1` has an unexpected value, and `-=1`, with no letters at all, is an
            // unknown option again.
            std::vector<CardOption> options;
            for (const char16_t letter : letters) {
                const OptionNames* names = shortOption(system, letter);
                if (!names)
                    return refusal(system, u"unknown option", argument);
                options.push_back(names->option);
            }
            if (letters.empty())
                return refusal(system, u"unknown option", argument);
            if (equals != std::u16string_view::npos)
                return refusal(system, u"unexpected value in", argument);
            for (const CardOption option : options)
                take(given, option, {});
        }
    }
    return given;
}

// "--a", "--a or --b", "--a, --b or --c".
std::u16string listed(const std::vector<std::u16string>& names)
{
    std::u16string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? u" or " : u", ";
        text += names[i];
    }
    return text;
}

// A fixed set, whatever the locale. It includes the no-break space U+00A0, so a description may be
// broken there too.
bool isSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\x85' || c == u'\xA0';
}

// An option's lines in --help: its names in a column `nameWidth` wide, its description wrapped
// beside them to end by column 79, at a blank where there is one.
std::u16string optionLines(std::u16string_view names, std::size_t nameWidth,
                           std::u16string_view description)
{
    std::size_t nameAt = 0;
    // Hands out the names in slices of nameWidth characters, one per output line, then empty
    // slices, which padded() fills with blanks so that the description stays in its column.
    const auto nextNames = [&] {
        const std::u16string_view part = names.substr(nameAt, nameWidth);
        nameAt += part.size();
        return part;
    };
    const auto padded = [nameWidth](std::u16string_view part) {
        std::u16string text(part);
        if (text.size() < nameWidth)
            text.append(nameWidth - text.size(), u' ');
        return text;
    };

    std::u16string text;
    // Two blanks before the names and one after them come off the 79 columns: names 23 wide leave
    // 79 - 26 = 53. helpText() caps nameWidth at 50, which keeps this unsigned subtraction from
    // wrapping.
    const std::size_t width = 79 - (2 + nameWidth + 1);
    const std::size_t length = description.size();
    std::size_t lineStart = 0;
    constexpr std::size_t kNone = std::u16string_view::npos;
    std::size_t lastBlank = kNone;
    std::size_t column = 0;
    for (std::size_t i = 0; i < length; ++i) {
        ++column;
        const char16_t c = description[i];
        if (isSpace(c))
            lastBlank = i;
        // breakAt ends the text to print and nextLineStart begins the rest; they differ by one
        // where a blank or newline is dropped between them.
        std::size_t breakAt = kNone;
        std::size_t nextLineStart = 0;
        if (column > width && lastBlank != kNone) {
            breakAt = lastBlank;
            nextLineStart = lastBlank + 1;
        } else if ((column > width - 1 && lastBlank == kNone) || i == length - 1) {
            // With no blank to go back to, the word is cut here and no character is dropped; the
            // description's last character ends its line the same way.
            breakAt = i + 1;
            nextLineStart = i + 1;
        } else if (c == u'\n') {
            breakAt = i;
            nextLineStart = i + 1;
        }
        if (breakAt != kNone) {
            text += u"  " + padded(nextNames()) + u' ';
            text += std::u16string(description.substr(lineStart, breakAt - lineStart)) + u'\n';
            column = 0;
            lastBlank = kNone;
            lineStart = nextLineStart;
            // A line never begins with a blank.
            if (lineStart < length && isSpace(description[lineStart]))
                ++lineStart;
            i = lineStart;
        }
    }
    // Names can need more lines than the description did; with an empty description they are
    // printed here alone.
    while (nameAt < names.size())
        text += u"  " + std::u16string(nextNames()) + u'\n';
    return text;
}

} // namespace

// Works in two passes, since the names' column can be sized only once the longest name is known.
std::u16string helpText(const CommandLineSystem& system)
{
    std::u16string text = u"Usage: " + system.program + u" [options]\n";
    if (!system.about.empty())
        text += system.about + u'\n';
    text += u"\nOptions:\n";
    std::vector<std::u16string> names;
    std::size_t longest = 0;
    for (const CommandLineSystem::Option& own : system.options) {
        const OptionNames& option = namesOf(own.option);
        std::u16string name;
        if (option.shortName != 0)
            name = std::u16string(u"-") + option.shortName + u", ";
        name += u"--" + std::u16string(option.longName);
        if (!option.valueName.empty())
            name += u" <" + std::u16string(option.valueName) + u'>';
        longest = std::max(longest, name.size());
        names.push_back(std::move(name));
    }
    // `--wine-prefix <folder>` has 22 characters, so where it is the longest the column is 23
    // wide. A name beyond the cap of 50 runs on over further lines.
    const std::size_t nameWidth = std::min<std::size_t>(50, longest + 1);
    for (std::size_t i = 0; i < names.size(); ++i)
        text += optionLines(names[i], nameWidth, system.options[i].description);
    return text;
}

// The order of the checks decides which answer wins: a fault from given(), then help, version,
// stray arguments and last `--remember`. So `--version extra` prints the version, and `--remember
// --help` the help.
CommandLineReading readCommandLine(std::span<const std::u16string> arguments,
                                   const CommandLineSystem& system)
{
    std::variant<Given, CommandLineRefusal> read = given(arguments, system);
    if (auto* refused = std::get_if<CommandLineRefusal>(&read))
        return std::move(*refused);
    Given& given = std::get<Given>(read);
    if (given.contains(CardOption::Help) || given.contains(CardOption::HelpAll))
        return CommandLineText{helpText(system)};
    if (given.contains(CardOption::Version))
        return CommandLineText{system.program + u' ' + system.version + u'\n'};
    if (!given.others.empty())
        return refusal(system, u"unexpected argument", given.others.front());

    // Collects only the link options this system has, so that the refusal doesn't suggest one that
    // would itself be refused. With `--library` alone it reads `--remember needs --library to
    // keep`.
    std::vector<std::u16string> kept;
    bool keepsAny = false;
    for (const CardOption option :
         {CardOption::Library, CardOption::Wine, CardOption::WinePrefix}) {
        if (!has(system, option))
            continue;
        kept.push_back(u"--" + std::u16string(namesOf(option).longName));
        // Being given is what counts, not the value: `--library=` satisfies `--remember` with an
        // empty path.
        keepsAny = keepsAny || given.contains(option);
    }
    if (given.contains(CardOption::Remember) && !keepsAny)
        return refusal(system, u"--remember needs " + listed(kept) + u" to keep");

    CommandLine line;
    line.bridge = given.contains(CardOption::Bridge);
    line.link = std::move(given.link);
    line.remember = given.contains(CardOption::Remember);
    line.stateFolder = given.contains(CardOption::StateFolder);
    return line;
}

} // namespace hgs
