// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/portable_math.hpp"

#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

// Every operation must round once, to double (no x87 registers, no fused multiply-add: the
// room is compiled with -ffp-contract=off), or the exact products below are not exact.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must be evaluated in double");
static_assert(std::numeric_limits<double>::is_iec559, "IEEE-754 doubles are required");

namespace filter::portable {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A double-double: the unevaluated sum hi + lo, |lo| at most half an ulp of hi.
struct Dd {
    double hi;
    double lo;
};

// Knuth's two-sum: s + e == a + b exactly.
constexpr Dd twoSum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same when |a| >= |b| (or a == 0).
constexpr Dd fastTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// Veltkamp's split into two halves of 26 bits; |a| below 2^995.
constexpr Dd split(double a) {
    constexpr double kSplitter = 0x1.0p27 + 1;
    const double t = kSplitter * a;
    const double hi = t - (t - a);
    return {hi, a - hi};
}

// Dekker's product: p + e == a b exactly, unless e falls below the subnormals.
constexpr Dd twoProduct(double a, double b) {
    const double p = a * b;
    const Dd x = split(a);
    const Dd y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

constexpr Dd negated(Dd a) {
    return {-a.hi, -a.lo};
}

constexpr Dd add(Dd a, Dd b) {
    const Dd s = twoSum(a.hi, b.hi);
    const Dd t = twoSum(a.lo, b.lo);
    const Dd u = fastTwoSum(s.hi, s.lo + t.hi);
    return fastTwoSum(u.hi, u.lo + t.lo);
}

constexpr Dd add(Dd a, double b) {
    const Dd s = twoSum(a.hi, b);
    return fastTwoSum(s.hi, s.lo + a.lo);
}

constexpr Dd multiply(Dd a, Dd b) {
    const Dd p = twoProduct(a.hi, b.hi);
    return fastTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

constexpr Dd multiply(Dd a, double b) {
    const Dd p = twoProduct(a.hi, b);
    return fastTwoSum(p.hi, p.lo + a.lo * b);
}

constexpr Dd divide(Dd a, Dd b) {
    const double q1 = a.hi / b.hi;
    const Dd r = add(a, negated(multiply(b, q1)));
    const double q2 = r.hi / b.hi;
    const Dd s = add(r, negated(multiply(b, q2)));
    return add(fastTwoSum(q1, q2), s.hi / b.hi);
}

// 1 / n to double-double precision.
constexpr Dd reciprocal(double n) {
    const double hi = 1.0 / n;
    const Dd p = twoProduct(hi, n);
    return {hi, ((1.0 - p.hi) - p.lo) / n};
}

// Double-double values of the constants, from mpmath 1.3.0 at 300 bits: hi is the double
// nearest to the constant, lo the double nearest to what is left.
constexpr Dd kLn2{0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};
constexpr Dd kLn10{0x1.26bb1bbb55516p+1, -0x1.f48ad494ea3e9p-53};
constexpr Dd kInverseLn10{0x1.bcb7b1526e50ep-2, 0x1.95355baaafad3p-57};
constexpr Dd kPi{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
constexpr Dd kHalfPi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
// atan(j / 8) for j = 0 … 8, the last being pi / 4.
constexpr std::array<Dd, 9> kAtanEighths{{
    {0.0, 0.0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
}};
// ln(j / 64) for j = 45 … 91.
constexpr int kFirstSixtyFourth = 45;
constexpr std::array<Dd, 47> kLnSixtyFourths{{
    {-0x1.68ac83e9c6a14p-2, -0x1.a64eadd740178p-58},
    {-0x1.522ae0738a3d8p-2, 0x1.8f7e9b38a6979p-57},
    {-0x1.3c25277333184p-2, 0x1.2ad27e50a8ec6p-56},
    {-0x1.269621134db92p-2, -0x1.e0efadd9db02bp-56},
    {-0x1.1178e8227e47cp-2, 0x1.0e63a5f01c691p-57},
    {-0x1.f991c6cb3b379p-3, -0x1.f665066f980a2p-57},
    {-0x1.d1037f2655e7bp-3, -0x1.60629242471a2p-57},
    {-0x1.a93ed3c8ad9e3p-3, -0x1.bcafa9de97203p-57},
    {-0x1.823c16551a3c2p-3, 0x1.1232ce70be781p-57},
    {-0x1.5bf406b543db2p-3, 0x1.1f5b44c0df7e7p-61},
    {-0x1.365fcb0159016p-3, -0x1.7d411a5b944adp-58},
    {-0x1.1178e8227e47cp-3, 0x1.0e63a5f01c691p-58},
    {-0x1.da727638446a2p-4, -0x1.401fa71733019p-58},
    {-0x1.9335e5d594989p-4, 0x1.478a85704ccb7p-58},
    {-0x1.4d3115d207eacp-4, -0x1.769f42c7842ccp-58},
    {-0x1.08598b59e3a07p-4, 0x1.dd7009902bf32p-58},
    {-0x1.894aa149fb343p-5, -0x1.a8be97660a23dp-60},
    {-0x1.0415d89e74444p-5, -0x1.c05cf1d753622p-59},
    {-0x1.0205658935847p-6, -0x1.27c8e8416e71fp-60},
    {0.0, 0.0},
    {0x1.fc0a8b0fc03e4p-7, -0x1.83092c59642a1p-62},
    {0x1.f829b0e7833p-6, 0x1.33e3f04f1ef23p-60},
    {0x1.77458f632dcfcp-5, 0x1.18d3ca87b9296p-59},
    {0x1.f0a30c01162a6p-5, 0x1.85f325c5bbacdp-59},
    {0x1.341d7961bd1d1p-4, -0x1.b599f227becbbp-58},
    {0x1.6f0d28ae56b4cp-4, -0x1.906d99184b992p-58},
    {0x1.a926d3a4ad563p-4, 0x1.942f48aa70ea9p-58},
    {0x1.e27076e2af2e6p-4, -0x1.61578001e0162p-60},
    {0x1.0d77e7cd08e59p-3, 0x1.9a5dc5e9030acp-57},
    {0x1.29552f81ff523p-3, 0x1.301771c407dbfp-57},
    {0x1.44d2b6ccb7d1ep-3, 0x1.9f4f6543e1f88p-57},
    {0x1.5ff3070a793d4p-3, -0x1.bc60efafc6f6ep-58},
    {0x1.7ab890210d909p-3, 0x1.be36b2d6a0608p-59},
    {0x1.9525a9cf456b4p-3, 0x1.d904c1d4e2e26p-57},
    {0x1.af3c94e80bff3p-3, -0x1.398cff3641985p-58},
    {0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57},
    {0x1.e27076e2af2e6p-3, -0x1.61578001e0162p-59},
    {0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57},
    {0x1.0a324e27390e3p-2, 0x1.7dcfde8061c03p-56},
    {0x1.1675cababa60ep-2, 0x1.ce63eab883717p-61},
    {0x1.22941fbcf7966p-2, -0x1.76f5eb09628afp-56},
    {0x1.2e8e2bae11d31p-2, -0x1.8f4cdb95ebdf9p-56},
    {0x1.3a64c556945eap-2, -0x1.c68651945f97cp-57},
    {0x1.4618bc21c5ec2p-2, 0x1.f42decdeccf1dp-56},
    {0x1.51aad872df82dp-2, 0x1.3927ac19f55e3p-59},
    {0x1.5d1bdbf5809cap-2, 0x1.4236383dc7fe1p-56},
    {0x1.686c81e9b14afp-2, -0x1.ddea0f7f58e3dp-57},
}};
// 2^(j / 32) for j = 0 … 31.
constexpr std::array<Dd, 32> kTwoToThirtySeconds{{
    {0x1p+0, 0.0},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80dp-59},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.9c49182a3f09p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.f50765b6e454p+0, 0x1.9d3e12dd8a18bp-54},
}};
constexpr double kSqrt2 = 0x1.6a09e667f3bcdp+0;

constexpr Dd kThird = reciprocal(3);
constexpr Dd kFifth = reciprocal(5);

constexpr int kExponentBias = 1023;
constexpr int kMantissaBits = 52;
constexpr std::uint64_t kMantissaMask = (std::uint64_t{1} << kMantissaBits) - 1;

// 2^n for a normal power of two, -1022 <= n <= 1023.
constexpr double powerOfTwo(int n) {
    return std::bit_cast<double>(static_cast<std::uint64_t>(n + kExponentBias) << kMantissaBits);
}

// x 2^k for x within [0.5, 2] and any k from -1100 to 1100, rounded once: the first factor
// leaves the result normal, the second rounds it into the subnormals or overflows to infinity.
double scaled(double x, int k) {
    if (k > 1000) {
        return x * powerOfTwo(k - 600) * powerOfTwo(600);
    }
    if (k < -1000) {
        return x * powerOfTwo(k + 600) * powerOfTwo(-600);
    }
    return x * powerOfTwo(k);
}

// The nearest whole number to x, for |x| below 2^51: adding 1.5 * 2^52 rounds away the fraction.
constexpr double nearestWhole(double x) {
    constexpr double kShifter = 0x1.8p52;
    return (x + kShifter) - kShifter;
}

// ln x for a positive finite x. x = 2^k m with m in (sqrt(1/2), sqrt(2)], c = j/64 the nearest
// sixty-fourth to m, and ln m = ln c + 2 atanh(u) with u = (m - c) / (m + c), |u| <= 1/181:
// 2u (1 + v/3 + v^2/5 + …) with v = u^2 <= 3.1e-5, 2u in double-double, the rest (below 1.1e-5
// of it) in double up to v^4/9 (v^5/11 is below 2^-78).
Dd logDd(double x) {
    int k = 0;
    if (x < std::numeric_limits<double>::min()) {
        x *= 0x1.0p54;
        k = -54;
    }
    const auto bits = std::bit_cast<std::uint64_t>(x);
    k += static_cast<int>(bits >> kMantissaBits) - kExponentBias;
    double m = std::bit_cast<double>((bits & kMantissaMask) |
                                     (static_cast<std::uint64_t>(kExponentBias) << kMantissaBits));
    if (m > kSqrt2) {
        m *= 0.5;
        ++k;
    }
    const auto j = static_cast<int>(nearestWhole(64.0 * m));
    const double c = j / 64.0;
    const double numerator = m - c; // exact: m and c lie within a factor 2
    const Dd denominator = twoSum(m, c);
    const double uh = numerator / denominator.hi;
    const Dd back = twoProduct(uh, denominator.hi);
    const double ul = ((numerator - back.hi) - back.lo - uh * denominator.lo) / denominator.hi;
    const double v = uh * uh;
    const double rest = 2.0 * uh * (v * (1.0 / 3 + v * (1.0 / 5 + v * (1.0 / 7 + v / 9))));
    const Dd logM = add(kLnSixtyFourths[static_cast<std::size_t>(j - kFirstSixtyFourth)],
                        fastTwoSum(2.0 * uh, 2.0 * ul + rest));
    if (k == 0) {
        return logM;
    }
    const auto kd = static_cast<double>(k);
    return add(add(twoProduct(kd, kLn2.hi), kd * kLn2.lo), logM);
}

// e^a for |a| below 746: a = (32 k + j) ln 2 / 32 + r with |r| <= ln 2 / 64 (0.0109), and
// e^a = 2^k 2^(j/32) (1 + e) with e = e^r - 1 from its series: r + r^2/2 in double-double, the
// terms from the third on (below 2e-5 of e) in double up to the tenth (the eleventh is
// below 2^-90).
double expDd(Dd a) {
    constexpr double kThirtyTwoOverLn2 = 0x1.71547652b82fep+5;
    const double n = nearestWhole(a.hi * kThirtyTwoOverLn2);
    const Dd step{kLn2.hi / 32, kLn2.lo / 32}; // exact: powers of two
    const Dd multiple = twoProduct(n, step.hi);
    // a.hi - multiple.hi is exact: the two lie within a factor 2 of each other, or n is 0.
    const Dd r = twoSum(a.hi - multiple.hi, (a.lo - multiple.lo) - n * step.lo);
    // The tail r^3/6 + … + r^10/10! in a few independent steps rather than one long chain.
    const double r1 = r.hi;
    const double r2 = r1 * r1;
    const double r4 = r2 * r2;
    const double low = (1.0 / 6 + r1 / 24) + r2 * (1.0 / 120 + r1 / 720);
    const double high = (1.0 / 5040 + r1 / 40320) + r2 * (1.0 / 362880 + r1 / 3628800);
    const double tail = r1 * r2 * (low + r4 * high);
    // e = r + r^2/2 + tail, with (rh + rl)^2 / 2 = rh^2 / 2 + rh rl + … (rl^2 far below the
    // last bit).
    const Dd square = twoProduct(r1, r1);
    const Dd sum = twoSum(r1, 0.5 * square.hi);
    const Dd e = fastTwoSum(sum.hi, sum.lo + ((r.lo + 0.5 * square.lo) + (r1 * r.lo + tail)));
    // 2^(j/32) (1 + e), rounded once.
    const auto whole = static_cast<int>(n);
    const int j = whole & 31; // whole mod 32, negative wholes too
    const Dd power = kTwoToThirtySeconds[static_cast<std::size_t>(j)];
    const Dd product = twoProduct(power.hi, e.hi);
    const Dd total = twoSum(power.hi, product.hi);
    const double rest = total.lo + (product.lo + (power.hi * e.lo + power.lo * (1.0 + e.hi)));
    return scaled(total.hi + rest, (whole - j) / 32);
}

// atan t for 0 <= t <= 1: atan t = atan c + atan u with c the nearest eighth and
// u = (t - c) / (1 + t c), |u| <= 1/16; atan u = u (1 - v/3 + v^2/5 - …) with v = u^2, the
// first terms in double-double, the rest (below 1e-8 of the sum) in double, cut below 2^-80.
Dd atanDd(Dd t) {
    const int j = static_cast<int>(nearestWhole(8.0 * t.hi));
    const double c = 0.125 * j;
    const Dd u = divide(add(t, -c), add(multiply(t, c), 1.0));
    const Dd v = multiply(u, u);
    const double vv = v.hi;
    double tail = 1.0 / 19;
    for (int n = 8; n >= 3; --n) {
        tail = 1.0 / (2 * n + 1) - vv * tail;
    }
    const Dd a = add(kFifth, negated(multiply(v, tail)));
    const Dd b = add(kThird, negated(multiply(v, a)));
    const Dd d = add(negated(multiply(v, b)), 1.0);
    return add(kAtanEighths[static_cast<std::size_t>(j)], multiply(u, d));
}

// x and y scaled by one power of two (exactly) so that x lies in [1, 2); y >= 2^-301 x.
void scaleTogether(double& x, double& y) {
    if (x < 0x1.0p-900) {
        x *= 0x1.0p600;
        y *= 0x1.0p600;
    } else if (x > 0x1.0p900) {
        x *= 0x1.0p-600;
        y *= 0x1.0p-600;
    }
    const int exponent =
        static_cast<int>(std::bit_cast<std::uint64_t>(x) >> kMantissaBits) - kExponentBias;
    x *= powerOfTwo(-exponent);
    y *= powerOfTwo(-exponent);
}

// atan(small / large) for 0 < small <= large, both finite, as a double-double.
Dd atanOfRatio(double small, double large) {
    const double q = small / large;
    if (q < 0x1.0p-300) {
        return {q, 0.0}; // atan q = q (1 - q^2/3 …): q^2 is below 2^-600
    }
    scaleTogether(large, small);
    const Dd product = twoProduct(q, large);
    const double rest = ((small - product.hi) - product.lo) / large;
    return atanDd(fastTwoSum(q, rest));
}

// sqrt(large^2 + small^2) for large >= small, 2^-300 <= large <= 2^300 (or both 0): the rounded
// root h of the rounded sum, less (h^2 - large^2 - small^2) / (2 h), that excess written around
// d = h - small or d = h - large (exact: h lies within a factor 2 of either) so that its terms
// nearly cancel without losing what is left: C. F. Borges, "An Improved Algorithm for
// hypot(a, b)", arXiv:1904.09481 (2019), the correction without fused multiply-add. Within
// 0.57 ulp, correctly rounded but for a few in a thousand. A small below 2^-537 squares to 0
// or to a subnormal; the root of large^2 rounded is large itself, so the result is large.
double correctedRoot(double large, double small) {
    const double h = std::sqrt(large * large + small * small);
    if (h == 0) {
        return 0.0;
    }
    double excess = 0;
    if (h <= 2.0 * small) {
        const double d = h - small; // (small + d)^2 - large^2 - small^2
        excess = large * (2.0 * d - large) + (d - 2.0 * (large - small)) * d;
    } else {
        const double d = h - large; // (large + d)^2 - large^2 - small^2
        excess = 2.0 * d * (large - 2.0 * small) + ((4.0 * d - small) * small + d * d);
    }
    return h - excess / (2.0 * h);
}

} // namespace

double log(double x) {
    if (!(x > 0)) {
        return x == 0 ? -kInfinity : kNaN;
    }
    if (x == kInfinity) {
        return x;
    }
    return logDd(x).hi;
}

double log10(double x) {
    if (!(x > 0)) {
        return x == 0 ? -kInfinity : kNaN;
    }
    if (x == kInfinity) {
        return x;
    }
    return multiply(logDd(x), kInverseLn10).hi;
}

double exp(double x) {
    if (std::isnan(x)) {
        return x;
    }
    if (x > 710) {
        return kInfinity;
    }
    if (x < -746) {
        return 0.0;
    }
    return expDd({x, 0.0});
}

double exp10(double x) {
    if (std::isnan(x)) {
        return x;
    }
    if (x > 309) {
        return kInfinity;
    }
    if (x < -324) {
        return 0.0;
    }
    // Whole powers by exact products: 10^23 lies exactly halfway between two doubles, which no
    // approximation settles, and a product of 10s rounds it once, to even.
    if (x == nearestWhole(x) && x >= -22 && x <= 23) {
        double power = 1;
        for (int n = static_cast<int>(std::fabs(x)); n > 0; --n) {
            power *= 10; // exact up to 10^22
        }
        return x < 0 ? 1 / power : power;
    }
    return expDd(multiply(kLn10, x));
}

double atan2(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) {
        return x + y;
    }
    const double ax = std::fabs(x);
    const double ay = std::fabs(y);
    const bool left = std::signbit(x);
    // The angle of (x, |y|), in [0, pi].
    Dd angle{0.0, 0.0};
    if (ay == 0) {
        angle = left ? kPi : Dd{0.0, 0.0};
    } else if (ax == 0) {
        angle = kHalfPi;
    } else if (std::isinf(ax) && std::isinf(ay)) {
        angle = multiply(kPi, left ? 0.75 : 0.25);
    } else if (std::isinf(ay)) {
        angle = kHalfPi;
    } else if (std::isinf(ax)) {
        angle = left ? kPi : Dd{0.0, 0.0};
    } else if (ay <= ax) {
        const Dd a = atanOfRatio(ay, ax);
        angle = left ? add(kPi, negated(a)) : a;
    } else {
        const Dd a = atanOfRatio(ax, ay);
        angle = left ? add(kHalfPi, a) : add(kHalfPi, negated(a));
    }
    return std::signbit(y) ? -angle.hi : angle.hi;
}

double hypot(double x, double y) {
    double large = std::fabs(x);
    double small = std::fabs(y);
    if (!(large <= std::numeric_limits<double>::max() &&
          small <= std::numeric_limits<double>::max())) {
        return std::isinf(large) || std::isinf(small) ? kInfinity : kNaN;
    }
    if (large < small) {
        std::swap(large, small);
    }
    if (large > 0x1.0p300) {
        return correctedRoot(large * 0x1.0p-600, small * 0x1.0p-600) * 0x1.0p600;
    }
    if (large < 0x1.0p-300) {
        return correctedRoot(large * 0x1.0p600, small * 0x1.0p600) * 0x1.0p-600;
    }
    return correctedRoot(large, small);
}

} // namespace filter::portable
