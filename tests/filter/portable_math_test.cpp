// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/portable_math.hpp"
#include "filter/random.hpp"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstdio>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace {

namespace portable = filter::portable;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// 2^-1074, the smallest positive subnormal double.
constexpr double kSmallest = std::numeric_limits<double>::denorm_min();

struct OneArgument {
    double x;
    double expected;
};

struct TwoArguments {
    double a; // y for atan2, x for hypot
    double b;
    double expected;
};

// The correctly rounded results, computed with mpmath 1.3.0 at 256 bits and rounded to the
// nearest double: the powers of ten and of two that must come out exact, the ends of the
// double range and the subnormals, the edges of the reductions (sqrt 2 for the logarithm, the
// eighths of atan, the largest and smallest exponents), 10^23, which lies exactly halfway
// between two doubles and rounds to even, and the figures of a 7.1 MHz design.
// Each build must give exactly these bits: the same test passes under Node in the browser's
// build.
// clang-format off
constexpr std::array<OneArgument, 16> kLogCases{{
    {0x0.0000000000001p-1022, -0x1.74385446d71c3p+9},
    {0x1p-1022, -0x1.6232bdd7abcd2p+9},
    {0x1.fffffffffffffp+1023, 0x1.62e42fefa39efp+9},
    {0x1.fffffffffffffp-1, -0x1p-53},
    {0x1.0000000000001p+0, 0x1.fffffffffffffp-53},
    {0x1.6a09e667f3bccp-1, -0x1.62e42fefa39f1p-2},
    {0x1.6a09e667f3bcdp+0, 0x1.62e42fefa39fp-2},
    {0x1.6a09e667f3bcep+0, 0x1.62e42fefa39f3p-2},
    {0.5, -0x1.62e42fefa39efp-1},
    {2.0, 0x1.62e42fefa39efp-1},
    {10.0, 0x1.26bb1bbb55516p+1},
    {7.1, 0x1.f5c8c5928b0f9p+0},
    {0.71, -0x1.5eb5c7907e4cap-2},
    {71.0, 0x1.10cfbf424d6c9p+2},
    {1e-300, -0x1.5963447f87fb5p+9},
    {3e+250, 0x1.205f5868c6b99p+9},
}};
constexpr std::array<OneArgument, 23> kLog10Cases{{
    {0x0.0000000000001p-1022, -0x1.434e6420f4374p+8},
    {0x1p-1022, -0x1.33a7146f72a42p+8},
    {0x1.fffffffffffffp+1023, 0x1.34413509f79ffp+8},
    {0x1.fffffffffffffp-1, -0x1.bcb7b1526e50fp-55},
    {0x1.0000000000001p+0, 0x1.bcb7b1526e50dp-54},
    {0x1.6a09e667f3bccp-1, -0x1.34413509f7ap-3},
    {0x1.6a09e667f3bcdp+0, 0x1.34413509f7ap-3},
    {0x1.6a09e667f3bcep+0, 0x1.34413509f7a02p-3},
    {0.5, -0x1.34413509f79ffp-2},
    {2.0, 0x1.34413509f79ffp-2},
    {10.0, 0x1p+0},
    {7.1, 0x1.b3d82260640a6p-1},
    {0.71, -0x1.309f767e6fd67p-3},
    {71.0, 0x1.d9ec113032053p+0},
    {1e-300, -0x1.2cp+8},
    {3e+250, 0x1.f4f4493cb27ebp+7},
    {1e+22, 0x1.6p+4},
    {1e+21, 0x1.5p+4},
    {0x1.c6bf52634p+49, 0x1.ep+3},
    {100.0, 0x1p+1},
    {1e+23, 0x1.7p+4},
    {0.1, -0x1p+0},
    {0.001, -0x1.8p+1},
}};
constexpr std::array<OneArgument, 14> kExpCases{{
    {1e-300, 0x1p+0},
    {-1e-300, 0x1p+0},
    {0.5, 0x1.a61298e1e069cp+0},
    {1.0, 0x1.5bf0a8b145769p+1},
    {-1.0, 0x1.78b56362cef38p-2},
    {0x1.62e42fefa39efp-1, 0x1p+1},
    {10.0, 0x1.5829dcf95056p+14},
    {-10.0, 0x1.7cd79b5647c9bp-15},
    {700.0, 0x1.d945df4f8ec8ep+1009},
    {709.78, 0x1.fe9ce5c4c52b4p+1023},
    {-708.3, 0x1.19e98b83de7a3p-1022},
    {-700.0, 0x1.14f2b0fb9307fp-1010},
    {123.456, 0x1.1428e1cbc0143p+178},
    {0x1p-30, 0x1.00000004p+0},
}};
constexpr std::array<OneArgument, 17> kExp10Cases{{
    {0.0, 0x1p+0},
    {1.0, 0x1.4p+3},
    {2.0, 0x1.9p+6},
    {3.0, 0x1.f4p+9},
    {15.0, 0x1.c6bf52634p+49},
    {22.0, 0x1.0f0cf064dd592p+73},
    {23.0, 0x1.52d02c7e14af6p+76},
    {-1.0, 0x1.999999999999ap-4},
    {-3.0, 0x1.0624dd2f1a9fcp-10},
    {-22.0, 0x1.e392010175ee6p-74},
    {0.5, 0x1.94c583ada5b53p+1},
    {2.5, 0x1.3c3a4edfa9759p+8},
    {-0.0625, 0x1.bb5fad00ab22cp-1},
    {0.015625, 0x1.0960c68d98bc3p+0},
    {308.25, 0x1.fa788589d81d3p+1023},
    {-307.0, 0x1.1fa182c40c60dp-1020},
    {0x1.b3d82260640a6p-1, 0x1.c666666666666p+2},
}};
// Each entry is (y, x, atan2(y, x)), in the argument order that atan2 takes.
constexpr std::array<TwoArguments, 16> kAtan2Cases{{
    {1.0, 1.0, 0x1.921fb54442d18p-1},
    {1.0, -1.0, 0x1.2d97c7f3321d2p+1},
    {-1.0, -1.0, -0x1.2d97c7f3321d2p+1},
    {-1.0, 1.0, -0x1.921fb54442d18p-1},
    {1e-300, 1.0, 0x1.56e1fc2f8f359p-997},
    {1.0, 1e-300, 0x1.921fb54442d18p+0},
    {3.0, -4.0, 0x1.3fc176b7a856p+1},
    {-0.5, -7.25, -0x1.894f6b2b6da7p+1},
    {0.1, 0.3, 0x1.4978fa3269ee2p-2},
    {0x0.0000000000001p-1022, 1.0, 0x0.0000000000001p-1022},
    {1e+300, 1e-300, 0x1.921fb54442d18p+0},
    {0x0.012688b70e62bp-1022, 0x0.03739a252b281p-1022, 0x1.4978fa3269ee1p-2},
    {-1e+308, -1e+307, -0x1.aba397c7259ddp+0},
    {0.0625001, 1.0, 0x1.ff55f0ed3aa3cp-5},
    {0.1875, 1.0, 0x1.7b97b4bce5b02p-3},
    {5e-17, -1.0, 0x1.921fb54442d18p+1},
}};
// Each pair is also run swapped, so every entry checks both orders.
constexpr std::array<TwoArguments, 11> kHypotCases{{
    {3.0, 4.0, 0x1.4p+2},
    {1.0, 1.0, 0x1.6a09e667f3bcdp+0},
    {1e+308, 1e+308, 0x1.92c80954c51f5p+1023},
    {0x0.0000000000001p-1022, 0x0.0000000000001p-1022, 0x0.0000000000001p-1022},
    {1.0, 1e-20, 0x1p+0},
    {1e-300, 1e-300, 0x1.e4e8d12762225p-997},
    {1e+200, 3e+191, 0x1.4e718d7d7625ap+664},
    {-0x0.0000000000001p-1022, 0.0, 0x0.0000000000001p-1022},
    {0.1, 0.2, 0x1.c9f25c5bfeddap-3},
    {1e-10, 0x1.b7cdfd9e38c0bp-34, 0x1.36fd255a64dc8p-33},
    {6.0, -8.5, 0x1.4cf03d20e5adp+3},
}};
// clang-format on

std::string hex(double x) {
    // %a prints the exact bits, including the sign of zero, which == cannot tell apart, so −0.0
    // against 0.0 fails.
    char text[64];
    std::snprintf(text, sizeof text, "%a", x);
    return text;
}

TEST(PortableMath, GivesTheCorrectlyRoundedResultsOfAHardTable) {
    // A generic lambda, so that each portable function can be passed directly and checked against
    // its own table.
    const auto check = [](const char* name, const auto& cases, auto function) {
        for (const OneArgument& c : cases) {
            EXPECT_EQ(hex(function(c.x)), hex(c.expected)) << name << "(" << hex(c.x) << ")";
        }
    };
    check("log", kLogCases, portable::log);
    check("log10", kLog10Cases, portable::log10);
    check("exp", kExpCases, portable::exp);
    check("exp10", kExp10Cases, portable::exp10);
    for (const TwoArguments& c : kAtan2Cases) {
        EXPECT_EQ(hex(portable::atan2(c.a, c.b)), hex(c.expected))
            << "atan2(" << hex(c.a) << ", " << hex(c.b) << ")";
    }
    for (const TwoArguments& c : kHypotCases) {
        EXPECT_EQ(hex(portable::hypot(c.a, c.b)), hex(c.expected))
            << "hypot(" << hex(c.a) << ", " << hex(c.b) << ")";
        // Swapping the arguments must give the identical bits, not just a close value.
        EXPECT_EQ(hex(portable::hypot(c.b, c.a)), hex(c.expected));
    }
}

TEST(PortableMath, PowersOfTenAreExactBothWays) {
    double power = 1;
    // Every 10^n up to 10^22 is exactly representable, so repeated multiplication stays exact and
    // any rounding in exp10 or log10 shows.
    for (int n = 0; n <= 22; ++n) {
        EXPECT_EQ(portable::exp10(n), power) << n;
        EXPECT_EQ(portable::log10(power), n) << n;
        power *= 10;
    }
}

// Special values as C gives them, where the callers meet them: a vanishing reflection, a notch
// of S21 (0 with either sign of its parts), and what an overflowing recursion would hand on.
TEST(PortableMath, SpecialValues) {
    EXPECT_EQ(portable::log(1.0), 0.0);
    EXPECT_EQ(portable::log10(1.0), 0.0);
    for (const double zero : {0.0, -0.0}) {
        EXPECT_EQ(portable::log(zero), -kInfinity);
        EXPECT_EQ(portable::log10(zero), -kInfinity);
    }
    EXPECT_EQ(portable::log(kInfinity), kInfinity);
    EXPECT_EQ(portable::log10(kInfinity), kInfinity);
    // Every negative input, including the smallest subnormal and −∞, must give NaN, and so must
    // NaN itself.
    for (const double bad : {-1.0, -kSmallest, -kInfinity, kNaN}) {
        EXPECT_TRUE(std::isnan(portable::log(bad))) << bad;
        EXPECT_TRUE(std::isnan(portable::log10(bad))) << bad;
    }

    EXPECT_EQ(portable::exp(0.0), 1.0);
    EXPECT_EQ(portable::exp(-0.0), 1.0);
    // e^710 overflows because ln of the largest double is about 709.78.
    EXPECT_EQ(portable::exp(710.0), kInfinity);
    EXPECT_EQ(portable::exp(kInfinity), kInfinity);
    EXPECT_EQ(portable::exp(-746.0), 0.0);
    EXPECT_EQ(portable::exp(-kInfinity), 0.0);
    EXPECT_EQ(portable::exp(-745.0), kSmallest); // e^-745 = 4.9e-324, the smallest subnormal
    // 10^309 exceeds the largest double, about 1.8e308; 10^-324 lies below half the smallest
    // subnormal, about 2.5e-324, and rounds to zero.
    EXPECT_EQ(portable::exp10(309.0), kInfinity);
    EXPECT_EQ(portable::exp10(-324.0), 0.0);
    EXPECT_EQ(portable::exp10(-323.5), kSmallest); // 3.2e-324
    EXPECT_TRUE(std::isnan(portable::exp(kNaN)));
    EXPECT_TRUE(std::isnan(portable::exp10(kNaN)));

    const double pi = 0x1.921fb54442d18p+1;
    const double halfPi = 0x1.921fb54442d18p+0;
    const double quarterPi = 0x1.921fb54442d18p-1;
    const double threeQuartersPi = 0x1.2d97c7f3321d2p+1;
    // The sign of a zero y carries into the result, and a negative-zero x counts as negative,
    // which turns 0 into ±π.
    const std::array<TwoArguments, 16> atan2Specials{{
        {0.0, 0.0, 0.0},
        {-0.0, 0.0, -0.0},
        {0.0, -0.0, pi},
        {-0.0, -0.0, -pi},
        {0.0, -2.0, pi},
        {-0.0, -2.0, -pi},
        {0.0, 2.0, 0.0},
        {-0.0, 2.0, -0.0},
        {3.0, 0.0, halfPi},
        {-3.0, -0.0, -halfPi},
        {kInfinity, kInfinity, quarterPi},
        {kInfinity, -kInfinity, threeQuartersPi},
        {-kInfinity, 5.0, -halfPi},
        {5.0, kInfinity, 0.0},
        {5.0, -kInfinity, pi},
        {-5.0, -kInfinity, -pi},
    }};
    for (const TwoArguments& c : atan2Specials) {
        EXPECT_EQ(hex(portable::atan2(c.a, c.b)), hex(c.expected))
            << "atan2(" << c.a << ", " << c.b << ")";
    }
    EXPECT_TRUE(std::isnan(portable::atan2(kNaN, 1.0)));
    EXPECT_TRUE(std::isnan(portable::atan2(1.0, kNaN)));

    EXPECT_EQ(portable::hypot(0.0, -0.0), 0.0);
    // The hypotenuse of two zeros is +0 whatever their signs.
    EXPECT_FALSE(std::signbit(portable::hypot(-0.0, -0.0)));
    // Following C, an infinite argument gives +∞ even when the other is NaN.
    EXPECT_EQ(portable::hypot(-kInfinity, kNaN), kInfinity);
    EXPECT_EQ(portable::hypot(kNaN, kInfinity), kInfinity);
    EXPECT_TRUE(std::isnan(portable::hypot(kNaN, 1.0)));
    // The true result exceeds the largest double and must overflow to ∞ rather than wrap or
    // saturate.
    EXPECT_EQ(portable::hypot(std::numeric_limits<double>::max(), 1e308), kInfinity);
    EXPECT_EQ(portable::abs(std::complex<double>(-3.0, 4.0)), 5.0);
    EXPECT_EQ(portable::arg(std::complex<double>(-1.0, 0.0)), pi);
}

// Units in the last place between a result and a reference, the ulp taken at the reference.
double ulpsApart(double result, long double reference) {
    // The ulp is the gap up to the next double above |reference|; for a reference of 1.0 it is
    // 2^-52.
    const double rounded = static_cast<double>(reference);
    const double ulp = std::nextafter(std::fabs(rounded), kInfinity) - std::fabs(rounded);
    // The difference is taken in long double so that subtracting does not round away the error
    // being measured.
    return static_cast<double>(std::fabs(static_cast<long double>(result) - reference)) / ulp;
}

// Random arguments over the ranges the callers use and beyond, against the C library's
// extended-precision functions (glibc's on x87's 64-bit significand, good to an ulp of theirs,
// 2^-11 of a double's). The bound 0.501 ulp: correctly rounded but for 0.001 ulp, which covers
// the reference's own error and the double-double's 2^-70; hypot's corrected root 0.57 ulp.
TEST(PortableMath, WithinHalfAnUlpOfTheExtendedPrecisionFunctions) {
    // Only a 64-bit long double significand has the precision to act as reference; on any other it
    // is skipped.
    if (LDBL_MANT_DIG != 64) {
        GTEST_SKIP() << "the reference is the desktop's x87 extended precision";
    }
    // A fixed seed makes every run draw the same arguments.
    filter::RandomStream random(20261213);
    double worst[6] = {};
    for (int i = 0; i < 100000; ++i) {
        // Binary exponents cycle from −1000 to 1000, so x covers nearly the whole normal range,
        // with 1 + uniform() giving the significand.
        const double x = std::ldexp(1.0 + random.uniform(), static_cast<int>(i % 2001) - 1000);
        // Exponents cycle from −200 to 200, and every third y is negative.
        const double y = std::ldexp(1.0 + random.uniform(), static_cast<int>(i % 401) - 200) *
                         (i % 3 == 0 ? -1.0 : 1.0);
        // x is negated when i % 5 is 0 or 1, two cases in five, which takes atan2 into the left
        // half-plane.
        const double signedX = i % 5 < 2 ? -x : x;
        // If uniform() lies in [0, 1), e spans ±700, close to exp's overflow and underflow.
        const double e = (random.uniform() - 0.5) * 1400;
        const double d = (random.uniform() - 0.5) * 600;
        const long double lx = x;
        // log and log10 get the unsigned x, since they are only defined for positive inputs.
        const std::array<double, 6> apart{
            ulpsApart(portable::log(x), logl(lx)),
            ulpsApart(portable::log10(x), log10l(lx)),
            ulpsApart(portable::exp(e), expl(static_cast<long double>(e))),
            ulpsApart(portable::exp10(d), powl(10.0L, static_cast<long double>(d))),
            ulpsApart(portable::atan2(y, signedX),
                      atan2l(static_cast<long double>(y), static_cast<long double>(signedX))),
            ulpsApart(portable::hypot(signedX, y),
                      hypotl(static_cast<long double>(signedX), static_cast<long double>(y))),
        };
        for (std::size_t k = 0; k < apart.size(); ++k) {
            // Each function keeps the largest error it showed over all 100000 samples.
            worst[k] = std::max(worst[k], apart[k]);
        }
    }
    const char* names[6] = {"log", "log10", "exp", "exp10", "atan2", "hypot"};
    const double bounds[6] = {0.501, 0.501, 0.501, 0.501, 0.501, 0.57};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_LE(worst[k], bounds[k]) << names[k];
        // The worst error goes into the test report even when the bound holds.
        RecordProperty(std::string("worst_ulps_") + names[k], std::to_string(worst[k]));
    }
}

} // namespace
