// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/number_text.hpp"

#include <charconv>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

namespace {

struct TextCase {
    const char* name;
    std::string text;
    std::optional<double> number;
};

// clang-format off
const TextCase kCases[] = {
    {"PlainInteger",               "100",        100},
    {"SpaceInsideDigits",          "1 0",        10},
    {"TabAndLineFeedIgnored",      "\t5\n0 ",    50},
    {"UnitAfterNumber",            "50Ω",        50},
    {"MegahertzAfterNumber",       "10MHz",      10},
    {"CommaEndsTheNumber",         "1,000",      1},
    {"TrailingPoint",              "5.",         5},
    {"LeadingPoint",               ".5",         0.5},
    {"SecondPointEndsTheNumber",   "1.2.3",      1.2},
    {"MinusSign",                  "-10",        -10},
    {"PlusSign",                   "+7.25",      7.25},
    {"SignAfterBlank",             " -3",        -3},
    {"SignedPoint",                "-.5",        -0.5},
    {"EmptyReadsZero",             "",           0},
    {"LettersReadZero",            "abc",        0},
    {"SignAloneReadsZero",         "+",          0},
    {"PointAloneReadsZero",        ".",          0},
    {"TwoSignsReadZero",           "--5",        0},
    {"FullWidthDigitsReadZero",    "５０",       0},
    {"ExponentIsNotRead",          "1e3",        1},
    {"RadixPrefixIsNotRead",       "0x10",       0},
    {"NearestDoubleOfADecimal",    "0.1",        0.1},
    // 2^53 + 1 lies halfway between two doubles; only the digits far to the right break the tie.
    {"CorrectlyRoundedTie",        "9007199254740993",                         9007199254740992.0},
    {"CorrectlyRoundedLongDigits", "9007199254740993.00000000000000000000001", 9007199254740994.0},
    {"LargestDecimalPower",        "1" + std::string(308, '0'),                1e308},
    {"ThousandsOfZerosAfterPoint", "0." + std::string(10000, '0') + "1",       std::nullopt},
    {"AllZeroTenThousandDigits",   std::string(10000, '0') + ".0",             0},
    {"BeyondDoubleRange",          "1" + std::string(309, '0'),                std::nullopt},
    {"TenThousandDigits",          std::string(10000, '7'),                    std::nullopt},
    {"NegativeBeyondRange",        "-" + std::string(400, '9'),                std::nullopt},
};
// clang-format on

class TextToNumber : public testing::TestWithParam<TextCase> {};

TEST_P(TextToNumber, ReadsTheLeadingDecimalNumber) {
    EXPECT_EQ(calc::textToNumber(GetParam().text), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(Texts, TextToNumber, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace

#if defined(__GLIBCXX__)
// The desktop's C++ library has a correctly rounded floating-point std::from_chars; the portable
// reader the boxes use must agree with it on every text a person could type, the range errors
// included. (The browser build's library has none to compare with.)
namespace {

std::optional<double> standardReading(std::string_view digits) {
    double value = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, value, std::chars_format::fixed);
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return value;
}

// Digits with a point somewhere (or none), as long as `length`, and at times many leading zeros
// after the point, so that both ends of the double range are reached.
std::string randomDecimal(std::mt19937_64& random, std::size_t length) {
    std::uniform_int_distribution<int> digit(0, 9);
    std::string text;
    if (random() % 4 == 0) {
        text = "0." + std::string(random() % 340, '0');
    }
    for (std::size_t i = 0; i < length; ++i) {
        text += static_cast<char>('0' + digit(random));
    }
    if (text.find('.') == std::string::npos && random() % 2 == 0) {
        text.insert(random() % (text.size() + 1), 1, '.');
    }
    return text;
}

TEST(TextToNumber, AgreesWithTheStandardReaderOnRandomTexts) {
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 200000; ++i) {
        const std::size_t length = i % 100 == 0 ? 300 + random() % 40 : 1 + random() % 25;
        const std::string text = randomDecimal(random, length);
        const std::optional<double> expected = standardReading(text);
        const std::optional<double> read = calc::textToNumber(text);
        ASSERT_EQ(read.has_value(), expected.has_value()) << text;
        if (read) {
            ASSERT_EQ(*read, *expected) << text;
        }
    }
}

} // namespace
#endif
