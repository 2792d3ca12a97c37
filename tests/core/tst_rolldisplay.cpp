// What the card shows for a roll report: the two pigs, and the points where the result code puts
// them.

#include "rolldisplay.h"

#include <gtest/gtest.h>
#include <string>

using namespace hgs;

namespace {

struct ShowRow {
    const char* name;
    Points before;
    RollReport report; // dataone, datatwo, datathree, datafour
    int firstPig;
    int secondPig;
    Points after; // playerpoints, current
};

// Past the start values' row, the labels start at total "11" and current "4", so that every
// write shows.
const ShowRow kRows[] = {
    // Result codes.
    {"start values", {u"0", u"0"}, {u"0", u"0", u"0", u"0"}, 0, 0, {u"0", u"0"}},
    {"2: current roll", {u"11", u"4"}, {u"3", u"5", u"2", u"15"}, 3, 5, {u"11", u"15"}},
    {"1: total, current zero", {u"11", u"4"}, {u"1", u"4", u"1", u"37"}, 1, 4, {u"37", u"0"}},
    {"0: total, current zero", {u"11", u"4"}, {u"2", u"2", u"0", u"40"}, 2, 2, {u"40", u"0"}},
    {"3: total, current zero", {u"11", u"4"}, {u"5", u"0", u"3", u"41"}, 5, 0, {u"41", u"0"}},
    {"4: pictures only", {u"11", u"4"}, {u"1", u"2", u"4", u"99"}, 1, 2, {u"11", u"4"}},
    {"9: pictures only", {u"11", u"4"}, {u"6", u"6", u"9", u"99"}, 6, 6, {u"11", u"4"}},
    {"2.0 is 2", {u"11", u"4"}, {u"0", u"0", u"2.0", u"15"}, 0, 0, {u"11", u"15"}},
    {"spaces around 2", {u"11", u"4"}, {u"0", u"0", u" 2 ", u"15"}, 0, 0, {u"11", u"15"}},
    {"2.5 is no case", {u"11", u"4"}, {u"0", u"0", u"2.5", u"15"}, 0, 0, {u"11", u"4"}},
    {"points copied as text: empty", {u"11", u"4"}, {u"0", u"0", u"2", u""}, 0, 0, {u"11", u""}},
    {"points copied as text: not a number",
     {u"11", u"4"},
     {u"0", u"0", u"1", u"lots, 0x1F"},
     0,
     0,
     {u"lots, 0x1F", u"0"}},
    // Pig fields.
    {"same index in both", {u"11", u"4"}, {u"4", u"4", u"4", u""}, 4, 4, {u"11", u"4"}},
    {"half rounds to even", {u"11", u"4"}, {u"2.5", u"3.5", u"4", u""}, 2, 4, {u"11", u"4"}},
    {"fractions round to nearest", {u"11", u"4"}, {u"0.4", u"5.6", u"4", u""}, 0, 6, {u"11", u"4"}},
    {"spaces around a pig", {u"11", u"4"}, {u" 3 ", u"  1", u"4", u""}, 3, 1, {u"11", u"4"}},
    // Fields the host never writes: a pig shows blank, a code changes no label.
    {"pig beyond 6 is blank", {u"11", u"4"}, {u"7", u"9", u"2", u"8"}, 6, 6, {u"11", u"8"}},
    {"negative pig is blank", {u"11", u"4"}, {u"-1", u"1", u"4", u""}, 6, 1, {u"11", u"4"}},
    {"pig not a number is blank", {u"11", u"4"}, {u"x", u"", u"1", u"8"}, 6, 6, {u"8", u"0"}},
    {"pig with a tab is no number", {u"11", u"4"}, {u"\t3", u"3", u"4", u""}, 6, 3, {u"11", u"4"}},
    {"code empty", {u"11", u"4"}, {u"1", u"2", u"", u"8"}, 1, 2, {u"11", u"4"}},
    {"code a letter", {u"11", u"4"}, {u"1", u"2", u"x", u"8"}, 1, 2, {u"11", u"4"}},
    {"code a full stop", {u"11", u"4"}, {u"1", u"2", u".", u"8"}, 1, 2, {u"11", u"4"}},
    {"code infinite", {u"11", u"4"}, {u"1", u"2", u"inf", u"8"}, 1, 2, {u"11", u"4"}},
};

TEST(RollDisplay, ShowsTheRoll)
{
    for (const ShowRow& row : kRows) {
        SCOPED_TRACE(row.name);
        const ShownRoll shown = displayRoll(row.report, row.before);
        EXPECT_EQ(shown.firstPig, row.firstPig);
        EXPECT_EQ(shown.secondPig, row.secondPig);
        EXPECT_EQ(shown.points.total, row.after.total);
        EXPECT_EQ(shown.points.current, row.after.current);
    }
}

// Numbers as the host writes them, read in C notation and never by the locale; a text that is
// none, or a number beyond a double, gives nothing.
struct NumberRow {
    std::u16string text;
    std::optional<double> value;
};

const NumberRow kNumbers[] = {
    {u"2", 2.0},       {u"+2", 2.0},    {u"-2", -2.0},  {u"2.", 2.0},     {u".5", 0.5},
    {u"  -.5 ", -0.5}, {u"1e1", 10.0},  {u"1E-1", 0.1}, {u"007", 7.0},    {u"-0", -0.0},
    {u"", {}},         {u"   ", {}},    {u"+", {}},     {u"-", {}},       {u".", {}},
    {u"1e", {}},       {u"e1", {}},     {u"+-1", {}},   {u"--1", {}},     {u"++1", {}},
    {u"1,000", {}},    {u"2,5", {}},    {u"1.2.3", {}}, {u"0x1", {}},     {u"2d", {}},
    {u"1 000", {}},    {u"\t3", {}},    {u"3\n", {}},   {u"3\u00A0", {}}, {u"\u0663", {}},
    {u"\uFF13", {}},   {u"inf", {}},    {u"-inf", {}},  {u"nan", {}},     {u"infinity", {}},
    {u"1e400", {}},    {u"1e-400", {}},
};

TEST(RollDisplay, ReadsNumbersInCNotation)
{
    for (const NumberRow& row : kNumbers) {
        SCOPED_TRACE(std::string(row.text.begin(), row.text.end()));
        EXPECT_EQ(readNumber(row.text), row.value);
    }
}

} // namespace
