// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers/number_writing.hpp"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>

namespace {

constexpr auto kFixed = std::chars_format::fixed;
constexpr auto kScientific = std::chars_format::scientific;
constexpr auto kGeneral = std::chars_format::general;
constexpr int kShortest = -1; // no precision: the shortest digits that read back

std::string written(double value, std::chars_format format, int precision) {
    char buffer[400];
    const std::to_chars_result result =
        precision == kShortest && format == kGeneral
            ? numbers::writeNumber(buffer, buffer + sizeof buffer, value)
        : precision == kShortest
            ? numbers::writeNumber(buffer, buffer + sizeof buffer, value, format)
            : numbers::writeNumber(buffer, buffer + sizeof buffer, value, format, precision);
    EXPECT_EQ(result.ec, std::errc{});
    return {buffer, result.ptr};
}

struct WritingCase {
    const char* name;
    double value;
    std::chars_format format;
    int precision;
    const char* text;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The texts C++20 [charconv.to.chars] prescribes (the shorter of %f and %e, fixed on a tie; the
// shortest digits that read back; printf's rounding for a precision), worked out by hand.
// clang-format off
const WritingCase kCases[] = {
    {"ShortestTenth",              0.1,                     kGeneral,    kShortest, "0.1"},
    {"ShortestPrefersFixedOnTie",  1e4,                     kGeneral,    kShortest, "10000"},
    {"ShortestScientificIfShorter",1e22,                    kGeneral,    kShortest, "1e+22"},
    {"ShortestSmall",              1e-5,                    kGeneral,    kShortest, "1e-05"},
    {"ShortestThreeDigitExponent", 5e-324,                  kGeneral,    kShortest, "5e-324"},
    {"ShortestLargest",            1.7976931348623157e308,  kGeneral,    kShortest, "1.7976931348623157e+308"},
    {"ShortestTwoToTheFiftyThird", 9007199254740993.0,      kGeneral,    kShortest, "9007199254740992"},
    {"NegativeZero",               -0.0,                    kGeneral,    kShortest, "-0"},
    {"Infinity",                   -kInfinity,              kGeneral,    kShortest, "-inf"},
    {"NaN",                        kNaN,                    kFixed,      3,         "nan"},
    {"FixedShortest",              1234.5,                  kFixed,      kShortest, "1234.5"},
    // A whole number past the 17 digits that read back is written as the double holds it.
    {"FixedShortestExactWhole",    1e23,                    kFixed,      kShortest, "99999999999999991611392"},
    {"FixedShortestTiny",          2.5e-7,                  kFixed,      kShortest, "0.00000025"},
    {"ScientificShortest",         1234.5,                  kScientific, kShortest, "1.2345e+03"},
    {"ScientificShortestZero",     0.0,                     kScientific, kShortest, "0e+00"},
    {"FixedRoundsHalfByTheDouble", 2.675,                   kFixed,      2,         "2.67"}, // 2.67499999…
    {"FixedExactHalfToEven",       0.125,                   kFixed,      2,         "0.12"},
    {"FixedNoDecimals",            2.5,                     kFixed,      0,         "2"},
    {"FixedNegativeRoundsToZero",  -0.0001,                 kFixed,      2,         "-0.00"},
    {"ScientificPrecision",        299792458.0,             kScientific, 3,         "2.998e+08"},
    {"ScientificCarries",          9.9996,                  kScientific, 3,         "1.000e+01"},
    {"GeneralPrecision",           0.000123456,             kGeneral,    3,         "0.000123"},
    {"GeneralPrecisionScientific", 123456.0,                kGeneral,    3,         "1.23e+05"},
};
// clang-format on

class WriteNumber : public testing::TestWithParam<WritingCase> {};

TEST_P(WriteNumber, WritesTheTextOfTheStandard) {
    const WritingCase& c = GetParam();
    EXPECT_EQ(written(c.value, c.format, c.precision), c.text);
}

INSTANTIATE_TEST_SUITE_P(Values, WriteNumber, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(WriteNumber, SaysSoWhenTheTextDoesNotFit) {
    char buffer[4];
    const auto result = numbers::writeNumber(buffer, buffer + sizeof buffer, 12345.0);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer + sizeof buffer);
    EXPECT_EQ(numbers::writeNumber(buffer, buffer + sizeof buffer, 1.5, kFixed, 3).ec,
              std::errc::value_too_large);
}

#if defined(__GLIBCXX__)
// The desktop's C++ library writes the reference texts: the portable writer must give the same
// bytes for every double and every form, so that the exports of both builds are the same files.
std::string standard(double value, std::chars_format format, int precision) {
    char buffer[400];
    const std::to_chars_result result =
        precision == kShortest && format == kGeneral
            ? std::to_chars(buffer, buffer + sizeof buffer, value)
        : precision == kShortest
            ? std::to_chars(buffer, buffer + sizeof buffer, value, format)
            : std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
    return {buffer, result.ptr};
}

// Half the doubles from random bit patterns (every exponent, subnormals, NaNs), half random
// decimals of up to 15 digits scaled by powers of ten, as measured values are.
double randomDouble(std::mt19937_64& random) {
    if (random() % 2 == 0) {
        return std::bit_cast<double>(random());
    }
    const auto digits = static_cast<double>(random() % 1000000000000000U);
    return digits * std::pow(10.0, static_cast<int>(random() % 60) - 40);
}

TEST(WriteNumber, GivesTheBytesOfTheStandardLibraryForTwoMillionDoubles) {
    std::mt19937_64 random(5489);
    const std::chars_format formats[] = {kFixed, kScientific, kGeneral};
    for (int i = 0; i < 2000000; ++i) {
        const double value = randomDouble(random);
        const std::chars_format format = formats[random() % 3];
        const int precision = static_cast<int>(random() % 22) - 1; // kShortest too
        ASSERT_EQ(written(value, format, precision), standard(value, format, precision))
            << "value " << std::bit_cast<std::uint64_t>(value) << " (bits), precision "
            << precision;
    }
}
#endif

} // namespace
