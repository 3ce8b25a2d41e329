// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/random.hpp"

#include <bit>
#include <cfloat>
#include <cmath>
#include <limits>
#include <stdexcept>

// Every double operation must round once, to double: x87 arithmetic with its wider registers
// would change the sequence's bits.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");
static_assert(std::numeric_limits<double>::is_iec559, "IEEE-754 doubles are required");

namespace filter {
namespace {

constexpr std::uint64_t rotateLeft(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

// ln 2 split so that k·kLn2High is exact for |k| < 2¹¹ (fdlibm's e_log.c constants).
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kSqrt2 = 1.4142135623730951;

constexpr int kExponentBias = 1023;
constexpr int kMantissaBits = 52;
constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;
constexpr std::uint64_t kExponentMask = std::uint64_t{0x7ff} << kMantissaBits;

// 2·atanh(s) = 2·(s + s³/3 + s⁵/5 + …). For |s| ≤ 3 − 2√2 (m in [√½, √2]) the terms after
// s²³/23 are below 2⁻⁶⁰ of the first.
constexpr int kSeriesTerms = 12;

double twiceAtanh(double s) {
    const double z = s * s;
    double sum = 1.0 / (2 * (kSeriesTerms - 1) + 1);
    for (int i = kSeriesTerms - 2; i >= 0; --i) {
        sum = sum * z + 1.0 / (2 * i + 1);
    }
    return 2.0 * s * sum;
}

// Scales a subnormal into the normal range (exactly: a power of two) and counts the shift.
double normalised(double x, int& extraExponent) {
    if (x < std::numeric_limits<double>::min()) {
        extraExponent = -54;
        return x * 0x1.0p54;
    }
    extraExponent = 0;
    return x;
}

// Rejection sampling redraws until a draw fits. A fit is likelier than one in two each time, so
// a thousand misfits running means a broken source rather than bad luck (2^-1000): the bound
// turns that into an error instead of an endless loop.
void requireAnotherDraw(int& draws) {
    constexpr int kMostDraws = 1000;
    if (++draws > kMostDraws) {
        throw std::runtime_error("the random source gave no usable draw in 1000 tries");
    }
}

} // namespace

std::uint64_t splitMix64(std::uint64_t& state) {
    state += 0x9e3779b97f4a7c15;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
    z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
    return z ^ (z >> 31);
}

Xoshiro256StarStar::Xoshiro256StarStar(std::uint64_t seed) : state_{} {
    std::uint64_t mixer = seed;
    for (std::uint64_t& word : state_) {
        word = splitMix64(mixer);
    }
}

Xoshiro256StarStar Xoshiro256StarStar::fromState(const std::array<std::uint64_t, 4>& state) {
    if (state == std::array<std::uint64_t, 4>{}) {
        throw std::invalid_argument("xoshiro256** state must not be all zero");
    }
    Xoshiro256StarStar generator(0);
    generator.state_ = state;
    return generator;
}

std::uint64_t Xoshiro256StarStar::next() {
    std::array<std::uint64_t, 4>& s = state_;
    const std::uint64_t result = rotateLeft(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotateLeft(s[3], 45);
    return result;
}

double uniformFromBits(std::uint64_t bits) {
    return static_cast<double>(bits >> 11) * 0x1.0p-53;
}

double portableLog(double x) {
    if (std::isnan(x) || x < 0) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (x == 0) {
        return -std::numeric_limits<double>::infinity();
    }
    if (std::isinf(x)) {
        return x;
    }
    int k = 0;
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(normalised(x, k));
    k += static_cast<int>((bits & kExponentMask) >> kMantissaBits) - kExponentBias;
    double m = std::bit_cast<double>((bits & kMantissaMask) |
                                     (static_cast<std::uint64_t>(kExponentBias) << kMantissaBits));
    if (m > kSqrt2) {
        m *= 0.5;
        ++k;
    }
    const double f = m - 1.0; // exact: m lies within a factor 2 of 1
    const double logM = twiceAtanh(f / (2.0 + f));
    const double kd = k;
    return kd * kLn2High + (kd * kLn2Low + logM);
}

RandomStream::RandomStream(std::uint64_t seed) : bits_(seed) {}

std::uint64_t RandomStream::nextBits() {
    return bits_.next();
}

double RandomStream::uniform() {
    return uniformFromBits(bits_.next());
}

double RandomStream::normal() {
    if (hasSpare_) {
        hasSpare_ = false;
        return spare_;
    }
    double v1 = 0.0;
    double v2 = 0.0;
    double s = 0.0;
    int draws = 0;
    do {
        requireAnotherDraw(draws);
        v1 = 2.0 * uniform() - 1.0;
        v2 = 2.0 * uniform() - 1.0;
        s = v1 * v1 + v2 * v2;
    } while (s >= 1.0 || s == 0.0);
    const double factor = std::sqrt(-2.0 * portableLog(s) / s);
    spare_ = v2 * factor;
    hasSpare_ = true;
    return v1 * factor;
}

double perturbedValue(double nominal, double tolerance, Spread spread, RandomStream& random) {
    if (!std::isfinite(nominal)) {
        throw std::invalid_argument("nominal value must be finite");
    }
    if (!(tolerance >= 0.0 && tolerance < 1.0)) {
        throw std::invalid_argument("tolerance must lie in [0, 1)");
    }
    double deviation = 0.0; // in [-1, 1]
    if (spread == Spread::Uniform) {
        deviation = 2.0 * random.uniform() - 1.0;
    } else {
        double z = 0.0;
        int draws = 0;
        do {
            requireAnotherDraw(draws);
            z = random.normal();
        } while (std::fabs(z) > 3.0);
        deviation = z / 3.0; // |z| ≤ 3 gives |z/3| ≤ 1 exactly: the rounding is monotonic
    }
    return nominal * (1.0 + tolerance * deviation);
}

} // namespace filter
