// What the card means by its command line: each argument list read as the card, on a system with
// every option and on one without the bridge's, and the layout of --help.

#include "commandline.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <ostream>

using namespace hgs;

namespace {

std::string narrow(std::u16string_view text)
{
    std::string bytes;
    for (const char16_t c : text)
        bytes += c < 0x80 ? char(c) : '?';
    return bytes;
}

// Every option, as the card on a system with a bridge has them.
CommandLineSystem withBridge()
{
    CommandLineSystem system{u"hgs-player", u"1.1", u"About.", {}};
    for (const CardOption option :
         {CardOption::Help, CardOption::HelpAll, CardOption::Version, CardOption::Bridge,
          CardOption::Library, CardOption::Wine, CardOption::WinePrefix, CardOption::Remember,
          CardOption::StateFolder})
        system.options.push_back({option, u"Text."});
    return system;
}

// A card that loads the library into itself alone.
CommandLineSystem withoutBridge()
{
    return {u"hgs-player",
            u"1.1",
            u"About.",
            {{CardOption::Help, u"Help."},
             {CardOption::Version, u"Version."},
             {CardOption::Library, u"Library."},
             {CardOption::Remember, u"Remember."}}};
}

struct Row {
    const char* name;
    std::initializer_list<const char16_t*> arguments;
    // The line refused, after "hgs-player: " and before " (see hgs-player --help)"; empty for a
    // line read.
    std::u16string_view fault;
    CommandLine line{};
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

std::vector<std::u16string> argumentsOf(const Row& row)
{
    return {row.arguments.begin(), row.arguments.end()};
}

void expectRead(const Row& row, const CommandLineSystem& system)
{
    const CommandLineReading read = readCommandLine(argumentsOf(row), system);
    if (row.fault.empty()) {
        const auto* line = std::get_if<CommandLine>(&read);
        ASSERT_TRUE(line) << (std::holds_alternative<CommandLineRefusal>(read)
                                  ? narrow(std::get<CommandLineRefusal>(read).line)
                                  : "a text to show");
        EXPECT_EQ(*line, row.line);
    } else {
        const auto* refusal = std::get_if<CommandLineRefusal>(&read);
        ASSERT_TRUE(refusal);
        EXPECT_EQ(narrow(refusal->line),
                  "hgs-player: " + narrow(row.fault) + " (see hgs-player --help)");
    }
}

class WithBridge : public testing::TestWithParam<Row> {};

TEST_P(WithBridge, Read)
{
    expectRead(GetParam(), withBridge());
}

const Row kWithBridge[] = {
    // Refused, naming the first faulty argument as it was typed.
    {"unknown long option", {u"--frobnicate"}, u"unknown option '--frobnicate'"},
    {"unknown short option", {u"-x"}, u"unknown option '-x'"},
    {"unknown short options run together", {u"-xyz"}, u"unknown option '-xyz'"},
    {"one known short option among unknown", {u"-hx"}, u"unknown option '-hx'"},
    {"long option with one dash", {u"-frobnicate"}, u"unknown option '-frobnicate'"},
    {"unknown option with a value", {u"--frob=3"}, u"unknown option '--frob=3'"},
    {"first of two unknown options", {u"--frob", u"--bar"}, u"unknown option '--frob'"},
    {"unknown option after a value",
     {u"--library", u"x.dll", u"--frob"},
     u"unknown option '--frob'"},
    {"unknown option before help", {u"--frob", u"--help"}, u"unknown option '--frob'"},
    {"unknown option after help", {u"--help", u"--frob"}, u"unknown option '--frob'"},
    {"unknown option after a stray argument", {u"extra", u"--frob"}, u"unknown option '--frob'"},
    {"stray argument", {u"extra-arg"}, u"unexpected argument 'extra-arg'"},
    {"stray argument after a value",
     {u"--library", u"x.dll", u"extra"},
     u"unexpected argument 'extra'"},
    {"option after the end of options", {u"--", u"--bridge"}, u"unexpected argument '--bridge'"},
    {"lone dash", {u"-"}, u"unexpected argument '-'"},
    {"empty argument", {u""}, u"unexpected argument ''"},
    {"library without a value", {u"--library"}, u"missing value after '--library'"},
    {"wine without a value", {u"--bridge", u"--wine"}, u"missing value after '--wine'"},
    {"value for a switch", {u"--bridge=yes"}, u"unexpected value in '--bridge=yes'"},
    {"value for help", {u"-h=3"}, u"unexpected value in '-h=3'"},
    {"value for a long help", {u"--help=3"}, u"unexpected value in '--help=3'"},
    {"nothing to remember",
     {u"--remember"},
     u"--remember needs --library, --wine or --wine-prefix to keep"},
    {"nothing but a switch to remember",
     {u"--bridge", u"--remember"},
     u"--remember needs --library, --wine or --wine-prefix to keep"},
    // Read.
    {"nothing", {}, {}, {}},
    {"the end of options alone", {u"--"}, {}, {}},
    {"every option",
     {u"--bridge", u"--library", u"C:\\Chat, Inc\\wadapi.dll", u"--wine", u"/opt/wine",
      u"--wine-prefix=/home/p/.wine", u"--remember", u"--state-folder"},
     {},
     {true, {u"C:\\Chat, Inc\\wadapi.dll", u"/opt/wine", u"/home/p/.wine"}, true, true}},
    {"a value after an equals sign, equals signs in it",
     {u"--library=/a=b/w.dll"},
     {},
     {false, {u"/a=b/w.dll", {}, {}}, false, false}},
    {"an empty value to remember", {u"--library=", u"--remember"}, {}, {false, {}, true, false}},
    {"a value that looks like an option",
     {u"--library", u"--bridge"},
     {},
     {false, {u"--bridge", {}, {}}, false, false}},
    {"the last of two values",
     {u"--library", u"a", u"--library", u"b"},
     {},
     {false, {u"b", {}, {}}, false, false}},
    {"a prefix to remember",
     {u"--wine-prefix", u"/p", u"--remember"},
     {},
     {false, {{}, {}, u"/p"}, true, false}},
    {"wide text",
     {u"--library", u"/home/j\u00F6rg/\u20AC.dll"},
     {},
     {false, {u"/home/j\u00F6rg/\u20AC.dll", {}, {}}, false, false}},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, WithBridge, testing::ValuesIn(kWithBridge));

class WithoutBridge : public testing::TestWithParam<Row> {};

TEST_P(WithoutBridge, Read)
{
    expectRead(GetParam(), withoutBridge());
}

// The options of a system with a bridge are unknown here, however they are typed.
const Row kWithoutBridge[] = {
    {"bridge", {u"--bridge"}, u"unknown option '--bridge'"},
    {"wine", {u"--wine", u"wine"}, u"unknown option '--wine'"},
    {"wine prefix", {u"--wine-prefix=/p"}, u"unknown option '--wine-prefix=/p'"},
    {"state folder",
     {u"--library", u"w.dll", u"--state-folder"},
     u"unknown option '--state-folder'"},
    {"help for everything", {u"--help-all"}, u"unknown option '--help-all'"},
    {"nothing to remember", {u"--remember"}, u"--remember needs --library to keep"},
    {"a library to remember",
     {u"--library", u"C:\\Chat\\wadapi.dll", u"--remember"},
     {},
     {false, {u"C:\\Chat\\wadapi.dll", {}, {}}, true, false}},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, WithoutBridge, testing::ValuesIn(kWithoutBridge));

// --help and --version print their text and end, whatever else is given but a faulty option.
TEST(CommandLine, HelpAndVersion)
{
    const CommandLineSystem system = withBridge();
    const CommandLineText help{helpText(system)};
    const CommandLineText version{u"hgs-player 1.1\n"};
    const struct {
        std::initializer_list<const char16_t*> arguments;
        const CommandLineText& text;
    } cases[] = {
        {{u"--help"}, help},
        {{u"-h"}, help},
        {{u"--help-all"}, help},
        {{u"-hv"}, help},
        {{u"--version", u"--help"}, help},
        {{u"extra", u"--help"}, help},
        {{u"--remember", u"--help"}, help},
        {{u"--version"}, version},
        {{u"-v"}, version},
        {{u"--library=x", u"--version"}, version},
        {{u"--version", u"extra"}, version},
    };
    for (const auto& c : cases) {
        const std::vector<std::u16string> arguments(c.arguments.begin(), c.arguments.end());
        SCOPED_TRACE(narrow(arguments.front()));
        EXPECT_EQ(readCommandLine(arguments, system), CommandLineReading(c.text));
    }
}

// --help: the usage line, the text about the card as it is, then each option's names in a column
// as wide as the longest names and one more, its text wrapped beside them to end by column 79,
// at the last blank that fits, or within a word that does not fit, or where the text breaks. The
// layout is the one the card's --help has always had (its man page is made from it), down to a
// short last line after a break and a blank, which it leaves out.
TEST(CommandLine, HelpLayout)
{
    const CommandLineSystem system{
        u"hgs-player",
        u"1.1",
        u"First line of a text that is not wrapped however long it is, as the player reads it.\n"
        u"  indented",
        {{CardOption::Help, u"Short."},
         {CardOption::WinePrefix,
          u"Words that go on past the end of the line, so that the text is wrapped at a blank "
          u"between two of them."},
         {CardOption::Remember,
          u"A_word_longer_than_the_whole_width_of_the_column_is_cut_where_it_fills_it. And "
          u"then\nbreaks where the text does."},
         {CardOption::Bridge,
          u"a  b   c    d xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx yy "
          u"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\n\nq \n r"}}};
    EXPECT_EQ(
        narrow(helpText(system)),
        "Usage: hgs-player [options]\n"
        "First line of a text that is not wrapped however long it is, as the player reads it.\n"
        "  indented\n"
        "\n"
        "Options:\n"
        "  -h, --help              Short.\n"
        "  --wine-prefix <folder>  Words that go on past the end of the line, so that\n"
        "                          the text is wrapped at a blank between two of them.\n"
        "  --remember              A_word_longer_than_the_whole_width_of_the_column_is_c\n"
        "                          ut_where_it_fills_it. And then\n"
        "                          breaks where the text does.\n"
        "  --bridge                a  b   c    d\n"
        "                          xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx yy\n"
        "                          zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\n"
        "                          zzzzzzzz\n"
        "                          q \n");
}

} // namespace
