// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers/number_reading.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string_view>

namespace {

struct NumberCase {
    const char* text;
    std::optional<double> expected;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ReadDouble : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadDouble, GivesTheCorrectlyRoundedDoubleOrNothing) {
    const NumberCase& c = GetParam();
    const std::optional<double> value = numbers::readDouble(c.text);
    ASSERT_EQ(value.has_value(), c.expected.has_value());
    if (value) {
        EXPECT_EQ(*value, *c.expected); // exact: the compiler rounds the literal correctly too
    }
}

constexpr double kMin = std::numeric_limits<double>::denorm_min();
// clang-format off
const NumberCase kNumberCases[] = {
    {"0", 0.0},
    {"-0.5", -0.5},
    {"+2.5E-3", 2.5e-3},      // analysers write the plus sign
    {"+1.000000000E+00", 1.0},
    {".5", 0.5},
    {"5.", 5.0},
    {"1e3", 1e3},
    {"7.1e6", 7.1e6},
    // Halfway between two doubles, by one unit in the 17th digit: a naive reader gets these wrong.
    {"9007199254740993", 9007199254740992.0},
    {"0.1000000000000000055511151231257827", 0.1},
    {"2.2250738585072011e-308", 2.2250738585072011e-308},
    {"4.9406564584124654e-324", kMin},
    {"1e-400", 0.0},           // below the smallest double: rounds to zero
    {"1.7976931348623157e308", 1.7976931348623157e308},
    {"1e400", std::nullopt},   // would be infinity
    {"nan", std::nullopt},
    {"-inf", std::nullopt},
    {"Infinity", std::nullopt},
    {"0x10", std::nullopt},
    {"1,5", std::nullopt},     // a comma decimal point is no number here, whatever the locale
    {" 1", std::nullopt},
    {"1 ", std::nullopt},
    {"", std::nullopt},
    {"+", std::nullopt},
    {"+-1", std::nullopt},
    {"++1", std::nullopt},
    {"1e", std::nullopt},
    {"e5", std::nullopt},
    {".", std::nullopt},
    {"1.2.3", std::nullopt},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Texts, ReadDouble, testing::ValuesIn(kNumberCases));

// Numbers beyond the double range are told from texts that are no number, so that a range check
// can name them; the spellings of infinity stay no number.
class ReadDoubleOrInfinity : public testing::TestWithParam<NumberCase> {};

TEST_P(ReadDoubleOrInfinity, GivesTheDoubleAnInfinityForTooLargeOrNothing) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(numbers::readDoubleOrInfinity(c.text), c.expected);
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// clang-format off
const NumberCase kOverflowCases[] = {
    {"7.1", 7.1},
    {"1e400", kInfinity},
    {"-1e400", -kInfinity},
    {"+1.8e308", kInfinity},
    {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "0000000000000000000000000000000000000000000000000000000", kInfinity},
    {"1e-400", 0.0},
    {"inf", std::nullopt},
    {"-Infinity", std::nullopt},
    {"nan", std::nullopt},
    {"+-1e400", std::nullopt},
    {"1e400x", std::nullopt},
    {"abc", std::nullopt},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Texts, ReadDoubleOrInfinity, testing::ValuesIn(kOverflowCases));

TEST(ReadDouble, StopsAtTheEndOfTheViewNotAtTheEndOfTheBuffer) {
    const std::string_view buffer = "12345";
    EXPECT_EQ(numbers::readDouble(buffer.substr(0, 2)), 12.0);
}

struct RangeCase {
    const char* text;
    bool ok;
    bool tooLarge;
};

void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class ReadNumberRange : public testing::TestWithParam<RangeCase> {};

// A caller that reports a range (the command line) must tell a number too large for a double from
// a text that is no number at all.
TEST_P(ReadNumberRange, TellsANumberTooLargeFromNoNumber) {
    const RangeCase& c = GetParam();
    const std::string_view text = c.text;
    const numbers::NumberRead read = numbers::readNumber(text.data(), text.data() + text.size());
    EXPECT_EQ(read.ok, c.ok);
    EXPECT_EQ(read.tooLarge, c.tooLarge);
}

// clang-format off
const RangeCase kRangeCases[] = {
    {"1e400",   false, true},
    {"-1e400",  false, true},
    {"1.8e308", false, true},
    {"1e-400",  true,  false}, // rounds to zero, as rounding to nearest demands
    {"inf",     false, false},
    {"nan",     false, false},
    {"e5",      false, false},
    {"",        false, false},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Texts, ReadNumberRange, testing::ValuesIn(kRangeCases));

} // namespace
