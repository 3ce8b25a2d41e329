// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/ladder_design.hpp"
#include "filter/network.hpp"
#include "tests/support/order_and_form.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using calc::LadderForm;
using filter::Arithmetic;
using filter::designLadder;
using filter::LadderDesign;
using filter::Losses;
using filter::ResponsePoint;
using Complex = std::complex<double>;

constexpr double kPi = std::numbers::pi;

using test_support::everyOrderAndForm;
using test_support::OrderAndForm;
using test_support::orderAndFormName;

// Frequencies relative to the cutoff: deep passband, around the corner, deep stopband.
const double kRatios[] = {0.01, 0.1, 0.5, 0.9, 0.99, 1.0, 1.01, 1.1, 2.0, 5.0, 10.0};

// Butterworth: |S21|^2 = 1 / (1 + (f/fc)^2n).
double butterworthDb(int order, double ratio) {
    return -10.0 * std::log10(1.0 + std::pow(ratio, 2.0 * order));
}

// Group delay of the normalised Butterworth poles p_k = exp(j pi (2k + n - 1) / 2n), in seconds
// at an angular cutoff of 1 rad/s, at the normalised angular frequency w.
double butterworthDelay(int order, double w) {
    double delay = 0;
    for (int k = 1; k <= order; ++k) {
        const Complex p = std::polar(1.0, kPi * (2.0 * k + order - 1) / (2.0 * order));
        delay += -p.real() / (p.real() * p.real() + (w - p.imag()) * (w - p.imag()));
    }
    return delay;
}

class ExactLadder : public testing::TestWithParam<OrderAndForm> {};

TEST_P(ExactLadder, TransmissionIsButterworth) {
    const auto [order, form] = GetParam();
    for (const auto& [f, R] : {std::pair{100.0, 50.0}, std::pair{3.5, 300.0}}) {
        const LadderDesign ladder = designLadder(order, form, f, R, Arithmetic::Exact);
        for (const double ratio : kRatios) {
            EXPECT_NEAR(filter::respond(ladder, ratio * f).s21Db(), butterworthDb(order, ratio),
                        1e-9)
                << "f/fc " << ratio << " at " << f << " MHz, " << R << " ohm";
        }
    }
}

TEST_P(ExactLadder, GroupDelayIsThatOfTheButterworthPoles) {
    const auto [order, form] = GetParam();
    const double f = 7.1;
    const double omegaC = 2 * kPi * f * 1e6;
    const LadderDesign ladder = designLadder(order, form, f, 50, Arithmetic::Exact);
    for (const double ratio : kRatios) {
        const double expectedNs = butterworthDelay(order, ratio) / omegaC * 1e9;
        EXPECT_NEAR(filter::respond(ladder, ratio * f).groupDelayNs, expectedNs, 1e-9 * expectedNs)
            << "f/fc " << ratio;
    }
}

// The phase of 1 / B(j) at the cutoff is -45 degrees per order, shown in (-180, 180].
TEST_P(ExactLadder, PhaseAtCutoffIsMinus45DegreesPerOrder) {
    const auto [order, form] = GetParam();
    const LadderDesign ladder = designLadder(order, form, 100, 50, Arithmetic::Exact);
    const double degrees = filter::respond(ladder, 100).s21Degrees();
    EXPECT_GT(degrees, -180.0);
    EXPECT_LE(degrees, 180.0);
    EXPECT_NEAR(std::remainder(degrees + 45.0 * order, 360.0), 0.0, 1e-9);
}

TEST_P(ExactLadder, HalfPowerFrequencyIsTheCutoff) {
    const auto [order, form] = GetParam();
    const LadderDesign ladder = designLadder(order, form, 433.92, 50, Arithmetic::Exact);
    EXPECT_NEAR(filter::halfPowerFrequencyMHz(ladder).value(), 433.92, 433.92 * 1e-9);
}

INSTANTIATE_TEST_SUITE_P(OrdersAndForms, ExactLadder, testing::ValuesIn(everyOrderAndForm()),
                         orderAndFormName);

class WindowLadder : public testing::TestWithParam<OrderAndForm> {};

// The window scales with 6.28 for 2 pi and stores five decimals of g, so its ladders come out at
// f * 6.28 / 2 pi. The eighth order stores 1.1114 for g2 = g7 (1.11114): those two elements are
// 2.3e-4 too large, which moves the half-power frequency by 3.6e-5, so that order is held to 5e-5
// (still well below the 2.3e-4 a wrong g scaling every element would show).
TEST_P(WindowLadder, HalfPowerFrequencyIsTheCutoffScaledBy6Point28Over2Pi) {
    const auto [order, form] = GetParam();
    const double tolerance = order == 8 ? 5e-5 : 3e-5;
    for (const double f : {1.0, 100.0, 2450.0}) {
        const LadderDesign ladder = designLadder(order, form, f, 50);
        const double expected = f * 6.28 / (2 * kPi);
        EXPECT_NEAR(filter::halfPowerFrequencyMHz(ladder).value() / expected, 1.0, tolerance) << f;
    }
}

// Without losses every watt not reflected reaches the load, whatever the element values.
TEST_P(WindowLadder, LosslessLadderNeitherGainsNorLosesPower) {
    const auto [order, form] = GetParam();
    const LadderDesign ladder = designLadder(order, form, 30, 75);
    for (const double ratio : kRatios) {
        const ResponsePoint point = filter::respond(ladder, ratio * 30);
        EXPECT_NEAR(std::norm(point.s11) + std::norm(point.s21), 1.0, 1e-12) << ratio;
        // The input impedance is the one that reflects S11 against the source resistance.
        EXPECT_NEAR(
            std::abs((point.inputImpedance - 75.0) / (point.inputImpedance + 75.0) - point.s11),
            0.0, 1e-12)
            << ratio;
    }
}

TEST_P(WindowLadder, AtZeroFrequencyTheLadderIsAThroughLine) {
    const auto [order, form] = GetParam();
    const LadderDesign ladder = designLadder(order, form, 30, 75);
    const ResponsePoint point = filter::respond(ladder, 0, Losses{50, 200});
    EXPECT_EQ(point.s21, Complex(1.0, 0.0));
    EXPECT_EQ(point.s11, Complex(0.0, 0.0));
    EXPECT_EQ(point.inputImpedance, Complex(75.0, 0.0));
    EXPECT_EQ(point.s21Db(), 0.0);
    EXPECT_EQ(point.vswr(), 1.0);
    // A reflection that vanishes has no decibels: no figure, rather than infinity or a floor
    // that would read as a measured value.
    EXPECT_EQ(point.s11Db(), std::nullopt);
    EXPECT_EQ(point.returnLossDb(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(OrdersAndForms, WindowLadder, testing::ValuesIn(everyOrderAndForm()),
                         orderAndFormName);

// A series L and a shunt C before a load R, at the frequency where omega L = 1 / (omega C) = R,
// worked by hand. Normalised to R, with Q the loss factor q = 1/Q:
//   z_L = q + j,  z_C = q - j,  load 1.
//   Load voltage 1, so the current into load and capacitor is i = 1 + 1 / z_C;
//   the source side voltage is v = 1 + z_L i; S21 = 2 / (v + i), S11 = (v - i) / (v + i).
// With Q = 10 for both (q = 0.1):
//   1 / z_C = (0.1 + j) / 1.01, i = (1.11 + j) / 1.01,
//   (1 + z_L) i = (1.1 + j)(1.11 + j) / 1.01 = (0.221 + 2.21 j) / 1.01,
//   v + i = 1 + (1 + z_L) i = (1.231 + 2.21 j) / 1.01, so S21 = 2.02 / (1.231 + 2.21 j);
//   v = 1 + (0.1 + j)(1.11 + j) / 1.01 = (1.01 + 0.111 - 1 + 1.21 j) / 1.01
//     = (0.121 + 1.21 j) / 1.01, so v - i = (-0.989 + 0.21 j) / 1.01
//   and S11 = (-0.989 + 0.21 j) / (1.231 + 2.21 j); Z_in = R v / i = R (0.121 + 1.21 j) / (1.11 +
//   j).
// Without losses (q = 0): i = 1 + j, v = 1 + j (1 + j) = j, S21 = 2 / (1 + 2j), Z_in = R j / (1 +
// j).
struct HandLadder {
    const char* name;
    double q;
    Complex s21;
    Complex s11;
    Complex inputImpedanceOverR;
};

const HandLadder kHandLadders[] = {
    {"Q10", 10, 2.02 / Complex(1.231, 2.21), Complex(-0.989, 0.21) / Complex(1.231, 2.21),
     Complex(0.121, 1.21) / Complex(1.11, 1.0)},
    {"Lossless", 0, 2.0 / Complex(1.0, 2.0), Complex(-1.0, 0.0) / Complex(1.0, 2.0),
     Complex(0.0, 1.0) / Complex(1.0, 1.0)},
};

class HandWorkedLadder : public testing::TestWithParam<HandLadder> {};

TEST_P(HandWorkedLadder, ResponseAtTheResonantReactance) {
    const HandLadder& hand = GetParam();
    const double R = 50;
    const double fMHz = 2.0;
    const double omega = 2 * kPi * fMHz * 1e6;
    LadderDesign ladder{2, LadderForm::T, fMHz, R, Arithmetic::Exact, {}};
    ladder.elements = {
        {"L1", calc::ElementKind::Inductor, filter::Placement::Series, R / omega, 1},
        {"C2", calc::ElementKind::Capacitor, filter::Placement::Shunt, 1.0 / (omega * R), 2},
    };
    const ResponsePoint point = filter::respond(ladder, fMHz, Losses{hand.q, hand.q});
    EXPECT_NEAR(std::abs(point.s21 - hand.s21), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(point.s11 - hand.s11), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(point.inputImpedance / R - hand.inputImpedanceOverR), 0.0, 1e-12);
    EXPECT_NEAR(point.acceptedPower, 1 - std::norm(hand.s11), 1e-12);

    // The group delay carried through the recursion is the slope of the phase.
    const double h = fMHz * 1e-6;
    const double phaseAbove =
        std::arg(filter::respond(ladder, fMHz + h, Losses{hand.q, hand.q}).s21);
    const double phaseBelow =
        std::arg(filter::respond(ladder, fMHz - h, Losses{hand.q, hand.q}).s21);
    const double slopeNs = -(phaseAbove - phaseBelow) / (2 * kPi * 2 * h * 1e6) * 1e9;
    EXPECT_NEAR(point.groupDelayNs, slopeNs, 1e-6 * std::abs(slopeNs));
}

INSTANTIATE_TEST_SUITE_P(Losses, HandWorkedLadder, testing::ValuesIn(kHandLadders),
                         [](const auto& row) { return std::string(row.param.name); });

// Losses take power, so a lossy ladder passes less than the lossless one, and the match figures
// derive from S11 as their definitions say.
TEST(Respond, LossesTakePowerAndTheMatchFiguresFollowS11) {
    const LadderDesign ladder = designLadder(5, LadderForm::T, 10, 50, Arithmetic::Exact);
    for (const double ratio : kRatios) {
        const ResponsePoint lossy = filter::respond(ladder, ratio * 10, Losses{30, 300});
        EXPECT_LT(std::norm(lossy.s11) + std::norm(lossy.s21), 1.0) << ratio;
        const double rho = std::abs(lossy.s11);
        EXPECT_NEAR(lossy.returnLossDb().value(), -20 * std::log10(rho), 1e-12);
        EXPECT_NEAR(lossy.vswr(), (1 + rho) / (1 - rho), 1e-9 * lossy.vswr());
    }
}

TEST(Respond, RefusesWhatIsNoLowPassLadderOrNoFrequency) {
    const LadderDesign ladder = designLadder(3, LadderForm::T, 10, 50);
    EXPECT_THROW(filter::respond(ladder, -1), std::invalid_argument);
    EXPECT_THROW(filter::respond(ladder, std::nan("")), std::invalid_argument);
    EXPECT_THROW(filter::respond(ladder, 1.0000001e7), std::invalid_argument);
    for (const double q :
         {-1.0, 0.5, 1e-310, 1.0000001e6, std::numeric_limits<double>::infinity(), std::nan("")}) {
        EXPECT_THROW(filter::respond(ladder, 1, Losses{q, 0}), std::invalid_argument) << q;
        EXPECT_THROW(filter::respond(ladder, 1, Losses{0, q}), std::invalid_argument) << q;
    }

    LadderDesign seriesCapacitor = ladder;
    seriesCapacitor.elements[1].placement = filter::Placement::Series;
    EXPECT_THROW(filter::respond(seriesCapacitor, 1), std::invalid_argument);
    LadderDesign zeroValue = ladder;
    zeroValue.elements[0].value = 0;
    EXPECT_THROW(filter::respond(zeroValue, 1), std::invalid_argument);
}

TEST(LogSpacedMHz, KeepsBothEndsAndAConstantRatio) {
    const std::vector<double> f = filter::logSpacedMHz(1, 1000, 31);
    ASSERT_EQ(f.size(), 31u);
    EXPECT_EQ(f.front(), 1.0);
    EXPECT_EQ(f.back(), 1000.0);
    for (std::size_t k = 1; k < f.size(); ++k) {
        EXPECT_NEAR(f[k] / f[k - 1], std::pow(10.0, 0.1), 1e-12) << k;
    }
    EXPECT_EQ(filter::logSpacedMHz(5, 5000, 1), std::vector<double>{5.0});
    EXPECT_THROW(filter::logSpacedMHz(0, 10, 5), std::invalid_argument);
    EXPECT_THROW(filter::logSpacedMHz(10, 1, 5), std::invalid_argument);
    EXPECT_THROW(filter::logSpacedMHz(1, 10, 0), std::invalid_argument);
}

// A user comparing with a simulator's decade points reads the decades exactly; elsewhere the
// points keep their constant ratio.
struct DecadeCase {
    double from;
    double to;
    int points;
    std::size_t index;
    double expected;
};

class LogSpacedDecades : public ::testing::TestWithParam<DecadeCase> {};

TEST_P(LogSpacedDecades, LandOnTheirExactValues) {
    const DecadeCase c = GetParam();
    const std::vector<double> f = filter::logSpacedMHz(c.from, c.to, c.points);
    EXPECT_EQ(f.at(c.index), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Points, LogSpacedDecades,
    ::testing::Values(DecadeCase{1, 100, 3, 1, 10}, DecadeCase{0.1, 1000, 5, 2, 10},
                      DecadeCase{0.71, 71, 201, 100, 7.1}, DecadeCase{1e-3, 1e3, 61, 30, 1},
                      DecadeCase{0.5, 5000, 41, 30, 500}, DecadeCase{3, 30000, 5, 1, 30},
                      DecadeCase{0.02, 2e4, 6001, 3000, 20}));

TEST(Sweep, GivesOnePointPerFrequencyInOrder) {
    const LadderDesign ladder = designLadder(4, LadderForm::Pi, 10, 50);
    const std::vector<double> f = filter::logSpacedMHz(1, 100, 7);
    const std::vector<ResponsePoint> points = filter::sweep(ladder, f, Losses{100, 0});
    ASSERT_EQ(points.size(), f.size());
    for (std::size_t k = 0; k < f.size(); ++k) {
        EXPECT_EQ(points[k].frequencyMHz, f[k]);
        EXPECT_EQ(points[k].s21, filter::respond(ladder, f[k], Losses{100, 0}).s21);
    }
}

} // namespace

namespace {

TEST(HarmonicAttenuation, IsTheButterworthLossAtEachMultiple) {
    for (const int order : {3, 7}) {
        const LadderDesign ladder = designLadder(order, LadderForm::Pi, 50, 50, Arithmetic::Exact);
        const std::vector<filter::HarmonicAttenuation> harmonics =
            filter::harmonicAttenuation(ladder, 30);
        ASSERT_EQ(harmonics.size(), 4u);
        for (int m = 2; m <= 5; ++m) {
            const filter::HarmonicAttenuation& h = harmonics[static_cast<std::size_t>(m - 2)];
            EXPECT_EQ(h.multiple, m);
            EXPECT_EQ(h.frequencyMHz, 30.0 * m);
            EXPECT_NEAR(h.attenuationDb, -butterworthDb(order, 0.6 * m), 1e-9) << m;
        }
    }
}

// Below its cutoff a Butterworth ladder reflects more the higher the frequency, so its worst match
// up to an operating frequency is the match there: |S11|^2 = r^2n / (1 + r^2n).
TEST(PassbandMatch, ButterworthIsWorstAtTheOperatingFrequency) {
    for (const double ratio : {0.3, 0.7, 1.0}) {
        const int order = 6;
        const LadderDesign ladder = designLadder(order, LadderForm::T, 10, 50, Arithmetic::Exact);
        const filter::PassbandMatch match = filter::passbandMatch(ladder, ratio * 10);
        const double power = std::pow(ratio, 2.0 * order);
        const double rho = std::sqrt(power / (1 + power));
        EXPECT_NEAR(match.worstReturnLossDb.value(), -20 * std::log10(rho), 1e-9) << ratio;
        EXPECT_NEAR(match.worstVswr, (1 + rho) / (1 - rho), 1e-9) << ratio;
        EXPECT_EQ(match.atMHz, ratio * 10);
    }
}

// A 0.5 dB Chebyshev ladder (its classical element formulas) reflects most at the ripple peaks,
// where |T_n| = 1: Omega = cos(k pi / n), inside the band. Its worst return loss there is
// -10 log10(1 - 10^(-ripple / 10)), which samples alone would miss by their spacing.
LadderDesign chebyshevLadder(int order, double rippleDb, double cutoffMHz, double R) {
    const double beta = std::log(1.0 / std::tanh(rippleDb * std::log(10.0) / 40.0));
    const double gamma = std::sinh(beta / (2.0 * order));
    std::vector<double> g(static_cast<std::size_t>(order + 1));
    const auto a = [order](int k) { return std::sin((2.0 * k - 1) * kPi / (2.0 * order)); };
    const auto b = [order, gamma](int k) {
        return gamma * gamma + std::pow(std::sin(k * kPi / order), 2.0);
    };
    g[1] = 2 * a(1) / gamma;
    for (int k = 2; k <= order; ++k) {
        const auto index = static_cast<std::size_t>(k);
        g[index] = 4 * a(k - 1) * a(k) / (b(k - 1) * g[index - 1]);
    }
    const double omega = 2 * kPi * cutoffMHz * 1e6;
    LadderDesign ladder{order, LadderForm::T, cutoffMHz, R, Arithmetic::Exact, {}};
    for (int k = 1; k <= order; ++k) {
        const double gk = g[static_cast<std::size_t>(k)];
        if (k % 2 == 1) {
            ladder.elements.push_back({"L" + std::to_string(k), calc::ElementKind::Inductor,
                                       filter::Placement::Series, gk * R / omega, k});
        } else {
            ladder.elements.push_back({"C" + std::to_string(k), calc::ElementKind::Capacitor,
                                       filter::Placement::Shunt, gk / (R * omega), k});
        }
    }
    return ladder;
}

TEST(PassbandMatch, FindsTheRipplePeakInsideTheBand) {
    const double ripple = 0.5;
    const LadderDesign ladder = chebyshevLadder(5, ripple, 10, 50);
    const double worstDb = -10 * std::log10(1 - std::pow(10.0, -ripple / 10));

    // Up to half the cutoff only the peak at cos(2 pi / 5) lies inside.
    const filter::PassbandMatch half = filter::passbandMatch(ladder, 5);
    EXPECT_NEAR(half.worstReturnLossDb.value(), worstDb, 1e-8);
    EXPECT_NEAR(half.atMHz, 10 * std::cos(2 * kPi / 5), 1e-3);

    // Up to 0.9 of it the peak at cos(pi / 5) joins, of the same height.
    const filter::PassbandMatch most = filter::passbandMatch(ladder, 9);
    EXPECT_NEAR(most.worstReturnLossDb.value(), worstDb, 1e-8);
    EXPECT_NEAR(std::min(std::abs(most.atMHz - 10 * std::cos(2 * kPi / 5)),
                         std::abs(most.atMHz - 10 * std::cos(kPi / 5))),
                0.0, 1e-3);
    const double rho = std::sqrt(1 - std::pow(10.0, -ripple / 10));
    EXPECT_NEAR(most.worstVswr, (1 + rho) / (1 - rho), 1e-8);
}

// Losses add to the transmission loss, so the half-power frequency of a lossy ladder lies lower.
TEST(HalfPowerFrequency, LossesBringItDown) {
    const LadderDesign ladder = designLadder(5, LadderForm::T, 10, 50, Arithmetic::Exact);
    const double lossless = filter::halfPowerFrequencyMHz(ladder).value();
    const double lossy = filter::halfPowerFrequencyMHz(ladder, Losses{20, 100}).value();
    EXPECT_LT(lossy, lossless);
    // It is the half-power point of the lossy response.
    EXPECT_NEAR(filter::respond(ladder, lossy, Losses{20, 100}).s21Db(), -10 * std::log10(2.0),
                1e-9);
}

} // namespace

namespace {

// Far above the cutoff |S11| rounds to 1, but the VSWR still follows the transmission: without
// losses 1 - |S11|^2 = |S21|^2 = 1 / (1 + (f/fc)^2n), so VSWR = (1 + |S11|)^2 (1 + (f/fc)^2n),
// here 4e36 … 4e72.
TEST(Vswr, StaysFiniteAndExactDeepInTheStopband) {
    const LadderDesign ladder = designLadder(9, LadderForm::T, 10, 50, Arithmetic::Exact);
    for (const double ratio : {1e2, 1e3, 1e4}) {
        const ResponsePoint point = filter::respond(ladder, ratio * 10);
        const double expected = 4 * (1 + std::pow(ratio, 18.0));
        EXPECT_NEAR(point.vswr(), expected, 1e-9 * expected) << ratio;
        EXPECT_NEAR(point.acceptedPower, std::norm(point.s21), 1e-9 * std::norm(point.s21));
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Ladders with traps. Their |S21| is checked against scipy (scipy_reference_test.py) and ngspice
// (tests/formats/ngspice_test.cpp); here the recursion's own bookkeeping is held to what must be.

namespace {

using filter::PrototypeForm;

struct TrapCase {
    const char* name;
    int order;
    double rippleDb;
    double stopbandEdge;
};

const TrapCase kTrapCases[] = {
    {"Order3", 3, 0.1, 1.5},
    {"Order5", 5, 0.5, 1.1},
    {"Order9", 9, 0.01, 1.3},
};

LadderDesign ellipticLadder(const TrapCase& c, PrototypeForm form) {
    return filter::scalePrototype(filter::cauerPrototype(c.order, c.rippleDb, c.stopbandEdge, form),
                                  14, 50);
}

// Frequencies relative to the passband edge, through the band, the transition and the stopband.
const double kTrapRatios[] = {0.01, 0.3, 0.7, 0.95, 1.0, 1.05, 1.2, 1.7, 2.5, 4, 10, 100, 1e4};

const Losses kLosses[] = {{}, {50, 300}, {0, 40}};

class TrapLadder : public testing::TestWithParam<TrapCase> {};

// The group delay the recursion carries is the slope of the phase, a trap's factor included.
TEST_P(TrapLadder, GroupDelayIsTheSlopeOfThePhase) {
    for (const PrototypeForm form : {PrototypeForm::T, PrototypeForm::Pi}) {
        const LadderDesign ladder = ellipticLadder(GetParam(), form);
        for (const Losses& losses : kLosses) {
            for (const double ratio : kTrapRatios) {
                const double f = ratio * 14;
                const double h = f * 1e-7;
                const Complex above = filter::respond(ladder, f + h, losses).s21;
                const Complex below = filter::respond(ladder, f - h, losses).s21;
                const double slopeNs = -std::arg(above / below) / (2 * kPi * 2 * h * 1e6) * 1e9;
                const double delay = filter::respond(ladder, f, losses).groupDelayNs;
                EXPECT_NEAR(delay, slopeNs, 1e-5 * std::abs(slopeNs) + 1e-9)
                    << ratio << " Q " << losses.inductorQ << "/" << losses.capacitorQ;
            }
        }
    }
}

// Without losses what the ladder takes in it passes, to the last digits deep in the stopband and
// beside a notch, where 1 - |S11|^2 would have lost them; with losses it takes more than it
// passes, and exactly what it does not reflect.
TEST_P(TrapLadder, TakesInWhatItPassesPlusWhatItsLossesAbsorb) {
    for (const PrototypeForm form : {PrototypeForm::T, PrototypeForm::Pi}) {
        const LadderDesign ladder = ellipticLadder(GetParam(), form);
        std::vector<double> frequencies;
        for (const double ratio : kTrapRatios) {
            frequencies.push_back(ratio * 14);
        }
        for (const double notch : filter::trapResonancesMHz(ladder)) {
            frequencies.push_back(notch * (1 + 1e-6));
        }
        for (const double f : frequencies) {
            const ResponsePoint lossless = filter::respond(ladder, f);
            EXPECT_NEAR(lossless.acceptedPower, std::norm(lossless.s21),
                        1e-11 * std::norm(lossless.s21))
                << f;
            const ResponsePoint lossy = filter::respond(ladder, f, Losses{50, 300});
            EXPECT_GT(lossy.acceptedPower, std::norm(lossy.s21)) << f;
            EXPECT_NEAR(lossy.acceptedPower, 1 - std::norm(lossy.s11), 1e-12) << f;
        }
    }
}

// The two forms are duals: the same |S21| at every frequency, through each trap's own recursion
// (a parallel LC in series, a series LC in shunt).
TEST_P(TrapLadder, BothFormsPassTheSame) {
    const LadderDesign t = ellipticLadder(GetParam(), PrototypeForm::T);
    const LadderDesign pi = ellipticLadder(GetParam(), PrototypeForm::Pi);
    for (const double ratio : kTrapRatios) {
        const double passedT = std::norm(filter::respond(t, ratio * 14).s21);
        const double passedPi = std::norm(filter::respond(pi, ratio * 14).s21);
        EXPECT_NEAR(passedT, passedPi, 1e-9 * passedT) << ratio;
    }
}

// At and right beside a lossless trap's resonance the ladder passes nothing and reflects all, and
// no figure turns into a NaN, even where omega^2 L C rounds to exactly 1.
TEST_P(TrapLadder, PassesNothingAtANotchAndStaysFinite) {
    for (const PrototypeForm form : {PrototypeForm::T, PrototypeForm::Pi}) {
        const LadderDesign ladder = ellipticLadder(GetParam(), form);
        for (const double notch : filter::trapResonancesMHz(ladder)) {
            double f = notch;
            for (int step = 0; step < 64; ++step) {
                f = std::nextafter(f, 0.0);
            }
            for (int step = 0; step <= 128; ++step, f = std::nextafter(f, 1e300)) {
                const ResponsePoint point = filter::respond(ladder, f);
                EXPECT_LT(std::abs(point.s21), 1e-12) << f;
                EXPECT_NEAR(std::abs(point.s11), 1, 1e-12) << f;
                EXPECT_TRUE(std::isfinite(point.groupDelayNs)) << f;
                EXPECT_TRUE(std::isfinite(point.inputImpedance.real())) << f;
                EXPECT_TRUE(std::isfinite(point.acceptedPower)) << f;
            }
            EXPECT_LT(std::abs(filter::respond(ladder, notch, Losses{100, 100}).s21), 0.1);
        }
    }
}

// The -3 dB point lies between the passband edge and the lowest notch.
TEST_P(TrapLadder, HalfPowerFrequencyLiesBeforeTheLowestNotch) {
    for (const PrototypeForm form : {PrototypeForm::T, PrototypeForm::Pi}) {
        const LadderDesign ladder = ellipticLadder(GetParam(), form);
        const double half = filter::halfPowerFrequencyMHz(ladder).value();
        std::vector<double> notches = filter::trapResonancesMHz(ladder);
        EXPECT_GT(half, 14);
        EXPECT_LT(half, *std::min_element(notches.begin(), notches.end()));
        EXPECT_NEAR(filter::respond(ladder, half).s21Db(), -10 * std::log10(2.0), 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(Cauer, TrapLadder, testing::ValuesIn(kTrapCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A lossless Chebyshev ladder falls to half power where eps^2 T_n(w)^2 = 1: at
// w = cosh(arccosh(1 / eps) / n) times the passband edge, eps^2 = 10^(ripple / 10) - 1.
TEST(HalfPowerFrequency, ChebyshevAtTheClosedForm) {
    for (const int order : {3, 5, 7, 9}) {
        for (const double ripple : {0.01, 0.5, 3.0}) {
            for (const PrototypeForm form : {PrototypeForm::T, PrototypeForm::Pi}) {
                const LadderDesign ladder = filter::scalePrototype(
                    filter::chebyshevPrototype(order, ripple, form), 3.5, 50);
                const double epsilon = std::sqrt(std::pow(10.0, ripple / 10) - 1);
                const double expected = 3.5 * std::cosh(std::acosh(1 / epsilon) / order);
                EXPECT_NEAR(filter::halfPowerFrequencyMHz(ladder).value(), expected,
                            1e-9 * expected)
                    << order << " " << ripple;
            }
        }
    }
}

// A zero close to the passband edge leaves a stopband that rises back almost to the passband
// (0.42 dB here), and a notch so narrow that |S21|^2 is below one half only from 1.01 to 1.03 times
// the edge, narrower than the search's grid of 64 steps a decade (3.7 %): the -3 dB point is still
// the crossing before it, not infinity.
TEST(HalfPowerFrequency, EllipticIsTheCrossingBeforeANarrowNotch) {
    const std::vector<double> zeros{1.02};
    const filter::Prototype prototype = filter::ellipticPrototype(3, 0.1, zeros, PrototypeForm::T);
    ASSERT_LT(prototype.stopbandMinimumDb, 0.5);
    const LadderDesign ladder = filter::scalePrototype(prototype, 10, 50);
    ASSERT_GT(std::norm(filter::respond(ladder, 10.35).s21), 0.5);
    const double half = filter::halfPowerFrequencyMHz(ladder).value();
    EXPECT_GT(half, 10);
    EXPECT_LT(half, 10.2);
    EXPECT_NEAR(filter::respond(ladder, half).s21Db(), -10 * std::log10(2.0), 1e-9);
}

// With 3 dB of ripple any loss puts the passband edge below half power, and the ripple's first
// trough too, far down the band: the -3 dB point is the crossing that ends the passband, just
// below its edge, not the lowest one.
TEST(HalfPowerFrequency, LossyRippleIsTheCrossingThatEndsThePassband) {
    const LadderDesign ladder =
        filter::scalePrototype(filter::chebyshevPrototype(5, 3.0, PrototypeForm::T), 10, 50);
    const Losses losses{400, 400};
    ASSERT_LT(std::norm(filter::respond(ladder, 3, losses).s21), 0.5);
    const double half = filter::halfPowerFrequencyMHz(ladder, losses).value();
    EXPECT_GT(half, 9.5);
    EXPECT_LT(half, 10);
    EXPECT_NEAR(filter::respond(ladder, half, losses).s21Db(), -10 * std::log10(2.0), 1e-9);
    for (double f = half * (1 + 1e-9); f < 10; f += 0.001) {
        EXPECT_LT(std::norm(filter::respond(ladder, f, losses).s21), 0.5) << f;
    }
}

} // namespace

namespace {

// Far below the cutoff a Butterworth ladder reflects |S11| = r^n / sqrt(1 + r^2n), r = f / fc,
// less than the 1e-16 to which v and i themselves are rounded. The reflection is carried as its
// own sum, so it keeps its digits there instead of reading as rounding noise or a floor.
struct FaintReflection {
    int order;
    double ratio;
};

class FaintReflections : public testing::TestWithParam<FaintReflection> {};

TEST_P(FaintReflections, KeepTheirOwnDigits) {
    const auto [order, ratio] = GetParam();
    const double cutoff = 100;
    for (const LadderForm form : {LadderForm::T, LadderForm::Pi}) {
        const LadderDesign ladder = designLadder(order, form, cutoff, 50, Arithmetic::Exact);
        const double power = std::pow(ratio, 2.0 * order);
        const double expectedDb = 10 * std::log10(power / (1 + power));
        const std::optional<double> db = filter::respond(ladder, ratio * cutoff).s11Db();
        ASSERT_TRUE(db.has_value());
        EXPECT_NEAR(*db, expectedDb, 0.01) << "order " << order << ", f/fc " << ratio;
    }
}

INSTANTIATE_TEST_SUITE_P(FarBelowTheCutoff, FaintReflections,
                         testing::Values(FaintReflection{2, 1e-9}, FaintReflection{3, 1e-6},
                                         FaintReflection{4, 1e-4}, FaintReflection{5, 1e-3}),
                         [](const auto& row) { return "Order" + std::to_string(row.param.order); });

// A ladder made by hand with values no design within the ranges reaches: a 1e306 H inductor and a
// 1e-306 F capacitor. Its half-power point lies deep among the subnormal doubles (near 1.6e-311
// MHz), where 1e-13 of a frequency is less than half the spacing of the doubles there, so no
// bisection can shrink its bracket to that: the search must end all the same (a hang shows as the
// test's timeout) and say that it found nothing; a response at its cutoff would overflow and is
// refused.
TEST(HalfPowerFrequency, EndsAndSaysSoWhereNoDoubleCanHoldTheCrossing) {
    LadderDesign ladder = designLadder(2, LadderForm::T, 7.1, 50);
    ladder.elements[0].value = 1e306;
    ladder.elements[1].value = 1e-306;
    EXPECT_EQ(filter::halfPowerFrequencyMHz(ladder), std::nullopt);
    EXPECT_THROW(filter::respond(ladder, 7.1), std::range_error);
}

} // namespace
