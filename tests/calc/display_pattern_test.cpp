// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/display_pattern.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

// One value, a pattern whose '#' after the point give the number of decimals, and the exact text
// the box must receive.
struct PatternCase {
    const char* name;
    double value;
    const char* pattern;
    std::string text;
};

// clang-format off
const PatternCase kCases[] = {
    {"RoundsDownToOneDecimal",            1.12,     "###.#",  "1.1"},
    {"RoundsUpToOneDecimal",              6.37,     "###.#",  "6.4"},
    {"RoundsUpAcrossTheDecimal",          9.96,     "###.#",  "10."},
    {"TrailingZeroDropped",               0.8,      "###.##", ".8"},
    {"NoLeadingZero",                     0.08,     "###.##", ".08"},
    {"WholeNumberKeepsItsPoint",          45,       "####.#", "45."},
    {"OneDecimalCapacitance",             63.7,     "####.#", "63.7"},
    {"BelowHalfAHundredthIsOnlyPoint",    0.004999, "###.##", "."},
    {"BelowHalfATenthIsOnlyPoint",        0.0499,   "####.#", "."},
    {"ZeroIsOnlyPoint",                   0,        "###.##", "."},
    {"RoundsUpToOne",                     0.996,    "###.##", "1."},
    {"FiveIntegerDigitsKept",             12345.67, "####.#", "12345.7"},
    {"SixIntegerDigitsKept",              225193,   "####.#", "225193."},
    {"LargeValueAllDigits",               1e20,     "###.##", "100000000000000000000."},
    {"ExactBinaryHalfToEvenDown",         0.125,    "###.##", ".12"},
    {"ExactBinaryHalfToEvenUp",           0.375,    "###.##", ".38"},
    {"ExactBinaryHalfOneDecimal",         0.25,     "###.#",  ".2"},
    {"NearestDoubleAboveHalfRoundsUp",    1.005000000000001, "###.##", "1.01"},
    {"NegativeKeepsItsSign",              -1.25,    "###.##", "-1.25"},
    {"NegativeRoundingToZeroHasNoSign",   -0.001,   "###.##", "."},
};
// clang-format on

class FormatWithPattern : public testing::TestWithParam<PatternCase> {};

// The table pins the rules. Decimals are rounded to the pattern's places, with exact binary halves
// going to even. Trailing zeros and a leading zero are dropped, and the point is always kept. A
// value that rounds to zero shows only the point, with no minus sign. The integer part is not
// limited by the '#' before the point.
TEST_P(FormatWithPattern, GivesTheExactBoxText) {
    EXPECT_EQ(calc::formatWithPattern(GetParam().value, GetParam().pattern), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Values, FormatWithPattern, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// The largest double is a whole number of 309 digits, so its text is those digits followed by the
// point, with no decimals.
TEST(FormatWithPatternLimits, LargestDoubleShowsAll309Digits) {
    const std::string text = calc::formatWithPattern(std::numeric_limits<double>::max(), "###.##");
    EXPECT_EQ(text.size(), 309U + 1U);
    EXPECT_EQ(text.substr(0, 5), "17976");
    EXPECT_EQ(text.back(), '.');
}

// Infinities and NaN come back as the words inf, -inf and nan instead of a run of digits.
TEST(FormatWithPatternLimits, NonFiniteValuesGiveAWordNotGarbage) {
    EXPECT_EQ(calc::formatWithPattern(std::numeric_limits<double>::infinity(), "###.##"), "inf");
    EXPECT_EQ(calc::formatWithPattern(-std::numeric_limits<double>::infinity(), "###.##"), "-inf");
    EXPECT_EQ(calc::formatWithPattern(std::numeric_limits<double>::quiet_NaN(), "###.##"), "nan");
}

} // namespace
