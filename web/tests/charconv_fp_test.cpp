// SPDX-License-Identifier: GPL-3.0-or-later
// The browser build's stand-in for floating-point to_chars and from_chars, checked on the desktop
// against the GNU C++ library's own, an independent implementation of the same standard functions.
#include "web/compat/charconv_fp.hpp"

#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using Buffer = std::array<char, 400>;

// One conversion's outcome: the characters written and the error code. The defaulted == lets
// ASSERT_EQ compare both fields at once, so equal text with a different error still fails.
struct Written {
    std::string text;
    std::errc error;
    bool operator==(const Written&) const = default;
};

// Runs any to_chars-shaped callable over a fresh 400-character buffer and keeps only the
// characters between its start and the returned pointer. The largest output the tests ask for,
// DBL_MAX in fixed at precision 20 with a sign, is 331 characters (309 digits, a point, 20
// decimals and the minus), so 400 holds it.
template <typename Write> Written written(Write write) {
    Buffer buffer;
    const auto [end, error] = write(buffer.data(), buffer.data() + buffer.size());
    return {std::string(buffer.data(), end), error};
}

// The overload without a format gives the shortest text that reads back to the same double.
Written standardShortest(double value) {
    return written([&](char* first, char* last) { return std::to_chars(first, last, value); });
}

Written compatShortest(double value) {
    return written(
        [&](char* first, char* last) { return horomeru_compat::shortest(first, last, value); });
}

Written standardPrecise(double value, std::chars_format format, int precision) {
    return written([&](char* first, char* last) {
        return std::to_chars(first, last, value, format, precision);
    });
}

// Same format and precision as standardPrecise, so any difference in digits, rounding or error
// shows up in the comparison.
Written compatPrecise(double value, std::chars_format format, int precision) {
    return written([&](char* first, char* last) {
        return horomeru_compat::withPrecision(first, last, value, format, precision);
    });
}

// Powers of two (the narrower gap below them), the ends of the range, numbers whose shortest
// form is long or fixed and padded, and the values the window shows.
std::vector<double> edgeValues() {
    // Each of these is tested as given and negated by the tests. That covers both zeros and both
    // infinities, and also a NaN with its sign bit set.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  std::numeric_limits<double>::denorm_min(),
                                  DBL_MIN,
                                  DBL_MAX,
                                  DBL_EPSILON,
                                  0.1,
                                  0.3,
                                  1.0 / 3.0,
                                  2.0 / 3.0,
                                  1e22,
                                  1e23,
                                  9007199254740993.0,
                                  123456789012345680000.0,
                                  5e-324,
                                  1e-5,
                                  1e-4,
                                  1e4,
                                  1e5,
                                  1e15,
                                  1e16,
                                  1e17,
                                  63.69426751592357,
                                  0.159235668789809,
                                  7.1,
                                  50.0,
                                  2.5,
                                  0.125,
                                  1.5e300,
                                  std::numeric_limits<double>::infinity(),
                                  -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // Every power of two from the smallest subnormal, 2^-1074, to 2^1023: 2098 values. At a power
    // of two, the gap to the next lower double is half the gap above, which is where
    // shortest-digit searches most often slip.
    for (int e = -1074; e <= 1023; ++e) {
        values.push_back(std::ldexp(1.0, e));
    }
    // For each decimal exponent, ten to that power and the largest 16-digit mantissa at it, both
    // rounded by strtod. At the bottom they come out subnormal. At the top, 9.999999999999999e308
    // exceeds DBL_MAX, so strtod returns HUGE_VAL, another infinity.
    for (int e = -320; e <= 308; ++e) {
        values.push_back(std::strtod(("1e" + std::to_string(e)).c_str(), nullptr));
        values.push_back(std::strtod(("9.999999999999999e" + std::to_string(e)).c_str(), nullptr));
    }
    return values;
}

// Random bit patterns cover every exponent; a fixed seed keeps a failure reproducible.
std::vector<double> randomValues(std::size_t count) {
    // Fixed seed: every run draws the same bit patterns.
    std::mt19937_64 bits(20240601);
    std::vector<double> values;
    while (values.size() < count) {
        // Uniform 64-bit patterns give every exponent field, subnormals included, an equal share,
        // and a random sign. The one exponent field meaning infinity or NaN (1 in 2048) is
        // skipped. The loop runs until count finite values are kept.
        const double value = std::bit_cast<double>(bits());
        if (std::isfinite(value)) {
            values.push_back(value);
        }
    }
    return values;
}

// Fixed point for values around the window's, where a printed double stays short.
std::vector<double> moderateValues(std::size_t count) {
    // 10 raised to a uniform exponent in [-8, 8) spreads values evenly per decade from 1e-8 to
    // just under 1e8, all positive.
    std::mt19937_64 engine(7);
    std::uniform_real_distribution<double> exponent(-8.0, 8.0);
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(std::pow(10.0, exponent(engine)));
    }
    return values;
}

TEST(CompatToChars, ShortestMatchesTheStandardLibrary) {
    std::vector<double> values = edgeValues();
    const std::vector<double> random = randomValues(40000);
    values.insert(values.end(), random.begin(), random.end());
    for (double value : values) {
        // The hexfloat in the failure message gives the exact bits of the offending value. ASSERT
        // stops at the first mismatch instead of printing thousands.
        ASSERT_EQ(compatShortest(value), standardShortest(value)) << std::hexfloat << value;
        ASSERT_EQ(compatShortest(-value), standardShortest(-value)) << std::hexfloat << -value;
    }
}

TEST(CompatToChars, WithPrecisionMatchesTheStandardLibrary) {
    std::vector<double> values = edgeValues();
    const std::vector<double> random = randomValues(5000);
    const std::vector<double> moderate = moderateValues(5000);
    values.insert(values.end(), random.begin(), random.end());
    values.insert(values.end(), moderate.begin(), moderate.end());
    for (std::chars_format format : {std::chars_format::fixed, std::chars_format::scientific,
                                     std::chars_format::general, std::chars_format::hex}) {
        // -1 is a negative precision, and 0 drops the point in fixed and scientific. 17 is the
        // most significant digits a double needs, and 20 goes past it into the exact binary
        // expansion.
        for (int precision : {-1, 0, 1, 2, 3, 6, 16, 17, 20}) {
            for (double value : values) {
                ASSERT_EQ(compatPrecise(value, format, precision),
                          standardPrecise(value, format, precision))
                    << std::hexfloat << value << " format " << static_cast<int>(format)
                    << " precision " << precision;
            }
        }
    }
}

// The shortest form of 0.125 is the five characters "0.125", which cannot fit in three. The
// standard then requires value_too_large with ptr equal to last.
TEST(CompatToChars, ReportsATooSmallBuffer) {
    std::array<char, 3> buffer;
    const auto result =
        horomeru_compat::shortest(buffer.data(), buffer.data() + buffer.size(), 0.125);
    EXPECT_EQ(result.ec, std::errc::value_too_large);
    EXPECT_EQ(result.ptr, buffer.data() + buffer.size());
}

// used is the count of characters consumed. The value is compared as its bits, so that -0 differs
// from +0 and a NaN equals a NaN with the same bits, which comparing doubles would not give.
struct Read {
    std::ptrdiff_t used;
    std::errc error;
    std::uint64_t bits; // of the value, which stays as it was on an error
    bool operator==(const Read&) const = default;
};

// Preset before each parse. from_chars leaves the value unmodified on invalid_argument and
// result_out_of_range, so bits equal to this show the call did not write.
constexpr double kUntouched = -12345.0;

// text.data() is valid even for the empty string, so end - text.data() is 0 when nothing is
// consumed.
template <typename Parse> Read read(const std::string& text, Parse parse) {
    double value = kUntouched;
    const auto [end, error] = parse(text.data(), text.data() + text.size(), value);
    return {end - text.data(), error, std::bit_cast<std::uint64_t>(value)};
}

Read standardRead(const std::string& text, std::chars_format format) {
    return read(text, [&](const char* first, const char* last, double& value) {
        return std::from_chars(first, last, value, format);
    });
}

Read compatRead(const std::string& text, std::chars_format format) {
    return read(text, [&](const char* first, const char* last, double& value) {
        return horomeru_compat::fromChars(first, last, value, format);
    });
}

// NaN payloads are left out: their bits are the library's choice.
const char* const kTexts[] = {"0",
                              "-0",
                              "1",
                              "+1",
                              " 1",
                              "",
                              "-",
                              ".",
                              "-.",
                              ".5",
                              "5.",
                              "1.5x",
                              "007.25",
                              "1e",
                              "1e+",
                              "1e-",
                              "1E5",
                              "1e+05",
                              "1e-5",
                              "2.5e",
                              "1.e3",
                              ".e3",
                              "e3",
                              "0x1p3",
                              "1,5",
                              "1e400",
                              "-1e400",
                              "1e-400",
                              "-1e-400",
                              "4.9e-324",
                              "2.4703282292062328e-324",
                              "2.4703282292062327e-324",
                              "2.2250738585072011e-308",
                              "1.7976931348623157e308",
                              "1.7976931348623159e308",
                              "179769313486231580793728971405301e276",
                              "0.0000000000000000000000000000000000001e37",
                              "inf",
                              "-INF",
                              "Infinity",
                              "infin",
                              "in",
                              "12345678901234567890123456789",
                              "9007199254740993",
                              "7.1",
                              "50",
                              "0.1.2",
                              "1e5e3"};

// fixed forbids an exponent, scientific requires one, and general allows either. So the same text
// can be accepted in one pass and refused in another, and each reader must agree with the standard
// in each.
TEST(CompatFromChars, ReadsAsTheStandardLibrary) {
    for (std::chars_format format :
         {std::chars_format::general, std::chars_format::fixed, std::chars_format::scientific}) {
        for (const char* text : kTexts) {
            EXPECT_EQ(compatRead(text, format), standardRead(text, format))
                << '"' << text << "\" format " << static_cast<int>(format);
        }
        // Random values printed in their shortest form: fixed when reading fixed, since that
        // format takes no exponent, and otherwise scientific, which general also accepts. Every
        // one of these texts should read back in full.
        for (double value : randomValues(20000)) {
            Buffer buffer;
            char* end =
                std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                              format == std::chars_format::fixed ? std::chars_format::fixed
                                                                 : std::chars_format::scientific)
                    .ptr;
            const std::string text(buffer.data(), end);
            ASSERT_EQ(compatRead(text, format), standardRead(text, format)) << text;
        }
    }
}

TEST(CompatFromChars, ReadsNaNWithAndWithoutItsParentheses) {
    // "nan(" is unclosed and "nan(a b)" holds a blank, so the used count shows whether each reader
    // stops after "nan" or takes the parentheses.
    for (const char* text : {"nan", "-NaN", "nan()", "nan(abc_1)", "nan(", "nan(a b)"}) {
        const Read compat = compatRead(text, std::chars_format::general);
        const Read standard = standardRead(text, std::chars_format::general);
        EXPECT_EQ(compat.used, standard.used) << text;
        EXPECT_EQ(compat.error, standard.error) << text;
        // Only NaN-ness is checked for the value, as the payload bits are left to each library.
        EXPECT_TRUE(std::isnan(std::bit_cast<double>(compat.bits))) << text;
    }
}

} // namespace
