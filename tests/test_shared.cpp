// The leading number and half-to-even rounding that every reader of the
// program's files relies on.
#include <gtest/gtest.h>

#include <cmath>
#include <climits>
#include <optional>

#include "services/Shared.h"

namespace {

struct NumberCase {
    const char* text;
    double expected;
};

const NumberCase kNumbers[] = {
    {"", 0},
    {"abc", 0},
    {"42", 42},
    {"  \t\n42", 42},
    {"\r42", 0},  // only blanks, tabs and line feeds are skipped
    {"3840x1024", 3840},
    {"-12", -12},
    {"+7", 7},
    {"-", 0},
    {"2.5", 2.5},
    {".5", 0.5},
    {".", 0},
    {"1.2.3", 1.2},
    {"1,5", 1},
    {"12abc", 12},
    {"1e2", 100},
    {"1E+2", 100},
    {"25e-1", 2.5},
    {"1e", 1},        // an exponent without digits is not part of the number
    {"1ex", 1},
    {"1 2", 12},      // blanks between digits are skipped
    {"- 5", -5},
    {"&H1F", 31},
    {"&hff", 255},
    {"&HFFFF", 65535},
    {"&HFFFFFFFF", 4294967295.0},
    {"&H", 0},
    {"&Hxyz", 0},
    {"&H10g", 16},
    {"&X10", 0},
    {"007", 7},
};

TEST(LeadingNumber, ReadsTheNumberAtTheStart)
{
    for (const NumberCase& c : kNumbers) {
        EXPECT_DOUBLE_EQ(LeadingNumber(c.text), c.expected) << "text: \"" << c.text << "\"";
    }
}

// A text without a number is told apart from a written 0, with the same
// number wherever there is one.
TEST(LeadingNumber, ATextWithoutANumberGivesNothing)
{
    for (const NumberCase& c : kNumbers) {
        const std::optional<double> n = ReadLeadingNumber(c.text);
        if (n) EXPECT_DOUBLE_EQ(*n, c.expected) << "text: \"" << c.text << "\"";
    }
    for (const char* none : {"", "abc", "\r42", "-", ".", "&H", "&Hxyz", "&X10", " \t"})
        EXPECT_EQ(ReadLeadingNumber(none), std::nullopt) << '"' << none << '"';
    for (const char* zero : {"0", "-0", "0.0", "&H0", " 0 px"}) EXPECT_EQ(ReadLeadingNumber(zero), 0.0) << '"' << zero << '"';
}

// The whole text is one number, or it is none.
TEST(NumberText, IsTheWholeTextAsOneNumber)
{
    for (const char* yes : {"42", "-12", "+7", "2.5", ".5", "5.", "1e2", "1E+2", "25e-1", "&H1F", "&hff", "007"})
        EXPECT_TRUE(IsNumberText(yes)) << '"' << yes << '"';
    for (const char* no : {"", " 42", "42 ", "4 2", "-", ".", "1e", "1ex", "1.2.3", "1,5", "&H", "&Hxyz", "&H1 ",
                           "12abc", "e5", "yes"})
        EXPECT_FALSE(IsNumberText(no)) << '"' << no << '"';
}

TEST(LeadingNumber, HugeExponentDoesNotWrapAround)
{
    EXPECT_GT(LeadingNumber("1e400"), 1e300);
    EXPECT_LT(LeadingNumber("-1e400"), -1e300);
}

struct RoundCase {
    double value;
    long long expected;
};

const RoundCase kRounds[] = {
    {8.5, 8},   {9.5, 10},   {0.5, 0},     {1.5, 2},     {2.5, 2},   {-0.5, 0},
    {-2.5, -2}, {-3.5, -4},  {2.4999, 2},  {2.5001, 3},  {-2.5001, -3}, {7.0, 7},
    {-7.0, -7}, {0.0, 0},    {1e15 + 0.5, 1000000000000000LL},
};

TEST(RoundHalfEven, RoundsHalvesToTheEvenNumber)
{
    for (const RoundCase& c : kRounds) {
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << "value: " << c.value;
    }
}

TEST(RoundHalfEven, OutOfRangeValuesAreClamped)
{
    EXPECT_EQ(RoundHalfEven(1e300), LLONG_MAX);
    EXPECT_EQ(RoundHalfEven(-1e300), LLONG_MIN);
    EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
}

}  // namespace
