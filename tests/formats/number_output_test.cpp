// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/number_output.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

struct NumberCase {
    const char* name;
    std::string text;
    std::string expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberText : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, IsWrittenAsExpected) {
    EXPECT_EQ(GetParam().text, GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Formats, NumberText, testing::Values(
    NumberCase{"ShortestKeepsWholeNumbersShort",  formats::shortestNumber(50),               "50"},
    NumberCase{"ShortestRoundTrips",              formats::shortestNumber(0.1 + 0.2),        "0.30000000000000004"},
    NumberCase{"ShortestSmall",                   formats::shortestNumber(6.93e-7),          "6.93e-07"},
    NumberCase{"ForPeopleLarge",                  formats::shortestForPeople(1e6),           "1e6"},
    NumberCase{"ForPeopleSmall",                  formats::shortestForPeople(1e-6),          "1e-6"},
    NumberCase{"ForPeopleFixed",                  formats::shortestForPeople(0.001),         "0.001"},
    NumberCase{"ForPeopleThreeDigitExponent",     formats::shortestForPeople(1.5e-300),      "1.5e-300"},
    NumberCase{"VswrNearAMatch",                  formats::vswrNumber(1.5),                  "1.500"},
    NumberCase{"VswrFarFromAMatch",               formats::vswrNumber(4e36),                 "4.000e36"},
    NumberCase{"VswrJustBelowTheExponent",        formats::vswrNumber(9999.9994),            "9999.999"},
    NumberCase{"InfinityIsNamed",                 formats::shortestNumber(INFINITY),         "inf"},
    NumberCase{"FixedRounds",                     formats::fixedNumber(3.14159, 2),          "3.14"},
    NumberCase{"SignificantBelowOne",             formats::significantNumber(0.000693, 4),   "0.0006930"},
    NumberCase{"SignificantAboveDigits",          formats::significantNumber(12345.6, 3),    "12300"},
    NumberCase{"SignificantCarries",              formats::significantNumber(9.9996, 4),     "10.00"},
    NumberCase{"CompactDropsZeros",               formats::compactNumber(14.2, 6),           "14.2"},
    NumberCase{"CompactKeepsWholeZeros",          formats::compactNumber(1000, 6),           "1000"},
    NumberCase{"CompactRoundsWholeDigits",        formats::compactNumber(15923, 4),          "15920"},
    NumberCase{"SignificantLargeTakesAnExponent", formats::significantNumber(1.5e12, 3),     "1.50e12"},
    NumberCase{"SignificantSmallTakesAnExponent", formats::significantNumber(6.9304e-8, 4),  "6.930e-8"},
    NumberCase{"CompactExponentDropsZeros",       formats::compactNumber(1.5e12, 6),         "1.5e12"},
    NumberCase{"CompactLargestFixed",             formats::compactNumber(999999999, 9),      "999999999"},
    NumberCase{"CompactRoundsUpToAnExponent",     formats::compactNumber(999999999, 6),      "1e9"},
    NumberCase{"CompactSmallestFixed",            formats::compactNumber(0.0001, 3),         "0.0001"},
    NumberCase{"CompactBelowTheSmallestFixed",    formats::compactNumber(0.00001234, 3),     "1.23e-5"},
    NumberCase{"CompactThreeHundredDigits",       formats::compactNumber(1e300, 6),          "1e300"},
    NumberCase{"CompactSubnormal",                formats::compactNumber(4.9e-324, 6),       "4.94066e-324"},
    NumberCase{"CompactNegative",                 formats::compactNumber(-2.5e-9, 3),        "-2.5e-9"},
    NumberCase{"PrefixNano",                      formats::withPrefix(6.930388e-7, "H", 4),  "693.0 nH"},
    NumberCase{"PrefixMicro",                     formats::withPrefix(1.2e-6, "H", 3),       "1.20 µH"},
    NumberCase{"PrefixCarriesToNextPrefix",       formats::withPrefix(999.96e-12, "F", 4),   "1.000 nF"},
    NumberCase{"PrefixCompact",                   formats::withPrefix(4.7e-11, "F", 3, true), "47 pF"},
    NumberCase{"PrefixNone",                      formats::withPrefix(70.71, "V", 3),        "70.7 V"},
    NumberCase{"PrefixMilli",                     formats::withPrefix(0.01414, "A", 3),      "14.1 mA"},
    NumberCase{"PrefixBelowFemto",                formats::withPrefix(2e-18, "F", 2),        "0.0020 fF"},
    NumberCase{"PrefixFarBelowFemto",             formats::withPrefix(1e-54, "V", 3),        "1.00e-54 V"},
    NumberCase{"PrefixFarBelowFemtoCompact",      formats::withPrefix(1e-54, "V", 3, true),  "1e-54 V"},
    NumberCase{"PrefixAboveTera",                 formats::withPrefix(4.56e20, "W", 3),      "456000000 TW"},
    NumberCase{"PrefixFarAboveTera",              formats::withPrefix(4.56e21, "W", 3),      "4.56e21 W"},
    NumberCase{"PrefixZero",                      formats::withPrefix(0, "H", 4),            "0 H"},
    NumberCase{"NegativeKeepsSign",               formats::withPrefix(-0.5, "V", 2),         "-500 mV"}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// No figure grows with its magnitude: over every decade a double spans, each rule's text stays
// within the significant digits asked for, a sign, a point, and an exponent of at most four
// characters (or a prefix and a unit).
TEST(NumberText, NoTextGrowsWithItsMagnitude) {
    for (int decade = -324; decade <= 308; ++decade) {
        for (const double mantissa : {1.0, 1.234567890123, 9.99999999}) {
            const double value = -mantissa * std::pow(10.0, decade);
            if (!std::isfinite(value) || value == 0) {
                continue;
            }
            for (const int digits : {3, 6, 17}) {
                const std::size_t most = static_cast<std::size_t>(digits) + 8;
                EXPECT_LE(formats::significantNumber(value, digits).size(), most) << value;
                EXPECT_LE(formats::compactNumber(value, digits).size(), most) << value;
                EXPECT_LE(formats::withPrefix(value, "V", digits).size(), most + 4) << value;
            }
        }
    }
}

} // namespace
