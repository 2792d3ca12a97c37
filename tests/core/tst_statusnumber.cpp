// The status that the library reports, read as the card reads it: its leading number in C
// notation, written again, whatever the locale says about numbers.

#include "statusnumber.h"

#include <clocale>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

struct Row {
    const char* status;
    const char* normalised;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << '"' << row.status << '"';
}

std::u16string wide(std::string_view ascii)
{
    return {ascii.begin(), ascii.end()};
}

class NormalisedStatus : public testing::TestWithParam<Row> {};

TEST_P(NormalisedStatus, IsTheLeadingNumberWrittenAgain)
{
    EXPECT_EQ(hgs::normalisedStatus(wide(GetParam().status)), wide(GetParam().normalised));
}

const Row kRows[] = {
    {"6", "6"},
    {" 6", "6"},
    {"006", "6"},
    {"6.000", "6"},
    {"6e0", "6"},
    {"0 6", "6"},
    {"\t6\n", "6"},
    {"+6", "6"},
    {"6 busy", "6"},
    {"6.0000000000000001", "6"},
    {"5.9999999999999999", "6"},
    {"60", "60"},
    {"6.5", "6.5"},
    {"-6", "-6"},
    {"", "0"},
    {"abc", "0"},
    {".", "0"},
    {"-0", "0"},
    {"6e", "6"},
    {"6e+", "6"},
    {".5", "0.5"},
    {"1e400", "inf"},
    {"-1e400", "-inf"},
    {"1e-400", "0"},
    {"123456789012345", "123456789012345"},
    {"1234567890123456", "1.23456789012346e+15"},
    // Beyond a double by its digits, not only by its exponent.
    {"0.0001e-320", "0"},
    {"-1e-400", "0"},
    {"00000.00001e309", "1e+304"},
    {"123e99999999999999999999", "inf"},
    {"123e9223372036854775807", "inf"},
    {"0.01e-9223372036854775807", "0"},
    {"0.000e999", "0"},
    {"1e-5", "1e-05"},
    // A tie at the fifteenth digit goes away from zero, as the card has always written it.
    {"585843614380620.5", "585843614380621"},
    {"-804574987656438.5", "-804574987656439"},
    {"2059738234859.625", "2059738234859.63"},
    {"17546863895831450", "1.75468638958315e+16"},
    // A comma is no decimal point, in any locale.
    {"6,5", "6"},
};

INSTANTIATE_TEST_SUITE_P(StatusNumber, NormalisedStatus, testing::ValuesIn(kRows));

TEST(StatusNumber, WideCharactersEndTheNumber)
{
    EXPECT_EQ(hgs::normalisedStatus(u"6\u0665"), u"6"); // an Arabic-Indic five
    EXPECT_EQ(hgs::normalisedStatus(u"\u00A06"), u"0"); // a no-break space is no space
    EXPECT_EQ(hgs::normalisedStatus(std::u16string{u'6', u'\0', u'5'}), u"6");
}

// The locale that a Qt program takes from the environment may write fractions with a comma; the
// status "6.5" must still read as six and a half, not as six, which the card would take for busy.
class DecimalCommaLocale : public testing::Test {
protected:
    void SetUp() override
    {
        m_before = std::setlocale(LC_ALL, nullptr);
        // glibc's name, and the C runtime's on Windows.
        for (const char* name : {"de_DE.UTF-8", "German_Germany.1252"})
            if (std::setlocale(LC_ALL, name))
                break;
        if (std::string(std::localeconv()->decimal_point) != ",") {
            std::setlocale(LC_ALL, m_before.c_str());
            GTEST_SKIP() << "no locale with a decimal comma here (glibc: LOCPATH with a "
                            "de_DE.UTF-8 from localedef)";
        }
    }

    void TearDown() override { std::setlocale(LC_ALL, m_before.c_str()); }

private:
    std::string m_before;
};

TEST_F(DecimalCommaLocale, StatusReadsWithItsPoint)
{
    // What the locale does to the C library's own reading.
    EXPECT_EQ(std::strtod("6.5", nullptr), 6.0);
    EXPECT_EQ(hgs::normalisedStatus(u"6.5"), u"6.5");
    EXPECT_EQ(hgs::normalisedStatus(u"6,5"), u"6");
    EXPECT_EQ(hgs::normalisedStatus(u"1234567890123456"), u"1.23456789012346e+15");
    EXPECT_EQ(hgs::normalisedStatus(u".5"), u"0.5");
}

} // namespace
