// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/ladder_design.hpp"
#include "filter/ratings.hpp"
#include "tests/support/order_and_form.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using calc::ElementKind;
using calc::LadderForm;
using filter::Arithmetic;
using filter::designLadder;
using filter::LadderDesign;
using filter::Losses;
using filter::PartRating;
using Figure = double filter::ElementStress::*;

constexpr double kPi = std::numbers::pi;

using test_support::everyOrderAndForm;
using test_support::OrderAndForm;
using test_support::orderAndFormName;

class RatedLadder : public testing::TestWithParam<OrderAndForm> {};

// Far below the cutoff the ladder is a through line: half the EMF 2 sqrt(P R) across every shunt
// capacitor, sqrt(P / R) through every series inductor.
TEST_P(RatedLadder, FarBelowCutoffTheLineVoltageAndCurrentOfAMatchedSource) {
    const auto [order, form] = GetParam();
    const double P = 100;
    const double R = 50;
    const LadderDesign ladder = designLadder(order, form, 30, R);
    const std::vector<PartRating> ratings = filter::rateParts(ladder, P, 0.003);
    ASSERT_EQ(ratings.size(), ladder.elements.size());
    for (std::size_t k = 0; k < ratings.size(); ++k) {
        const PartRating& rating = ratings[k];
        EXPECT_EQ(rating.name, ladder.elements[k].name);
        for (const filter::ElementStress& stress : {rating.worst, rating.atOperating}) {
            if (ladder.elements[k].kind == ElementKind::Capacitor) {
                EXPECT_NEAR(stress.vRms, std::sqrt(P * R), 1e-4) << rating.name;
            } else {
                EXPECT_NEAR(stress.iRms, std::sqrt(P / R), 1e-6) << rating.name;
            }
            EXPECT_DOUBLE_EQ(stress.vPeak, std::numbers::sqrt2 * stress.vRms) << rating.name;
        }
    }
}

// The last element meets the load: a series inductor carries its current, a shunt capacitor
// sees its voltage. Either gives the power delivered, which is P |S21|^2, here the Butterworth
// 1 / (1 + (f/fc)^2n).
TEST_P(RatedLadder, PowerIntoTheLoadIsThePowerAvailableTimesTheTransmission) {
    const auto [order, form] = GetParam();
    const double P = 5;
    const double R = 75;
    const LadderDesign ladder = designLadder(order, form, 30, R, Arithmetic::Exact);
    for (const double ratio : {0.5, 1.0, 1.3}) {
        const PartRating last = filter::rateParts(ladder, P, ratio * 30).back();
        const bool inductorLast = ladder.elements.back().kind == ElementKind::Inductor;
        const double delivered = inductorLast ? last.atOperating.iRms * last.atOperating.iRms * R
                                              : last.atOperating.vRms * last.atOperating.vRms / R;
        EXPECT_NEAR(delivered, P / (1 + std::pow(ratio, 2.0 * order)), 1e-9 * P) << ratio;
    }
}

// Element stresses the textbook way, independent of the chain recursion: the impedance looking
// towards the load at each element, then the source current split forwards node by node.
std::vector<filter::ElementStress> dividerStresses(const LadderDesign& ladder, double P,
                                                   double fMHz, const Losses& losses) {
    using Complex = std::complex<double>;
    const double w = 2 * kPi * fMHz * 1e6;
    const double R = ladder.resistance;
    const auto lossOf = [](double q) { return q == 0 ? 0.0 : 1.0 / q; };
    // A series inductor by its impedance, a shunt capacitor by its admittance (finite at 0 Hz).
    std::vector<Complex> immittance;
    for (const filter::LadderElement& element : ladder.elements) {
        if (element.kind == ElementKind::Inductor) {
            immittance.push_back(w * element.value * Complex(lossOf(losses.inductorQ), 1.0));
        } else {
            immittance.push_back(w * element.value / Complex(lossOf(losses.capacitorQ), -1.0));
        }
    }
    std::vector<Complex> looking(ladder.elements.size());
    Complex z = R;
    for (std::size_t k = ladder.elements.size(); k-- > 0;) {
        const bool series = ladder.elements[k].kind == ElementKind::Inductor;
        z = series ? z + immittance[k] : 1.0 / (immittance[k] + 1.0 / z);
        looking[k] = z;
    }
    Complex current = 2 * std::sqrt(P * R) / (R + looking[0]);
    Complex node = current * looking[0];
    std::vector<filter::ElementStress> stresses;
    for (std::size_t k = 0; k < ladder.elements.size(); ++k) {
        if (ladder.elements[k].kind == ElementKind::Inductor) {
            const Complex across = current * immittance[k];
            stresses.push_back({std::abs(across), 0, std::abs(current)});
            node -= across;
        } else {
            const Complex through = node * immittance[k];
            stresses.push_back({std::abs(node), 0, std::abs(through)});
            current -= through;
        }
    }
    return stresses;
}

const Losses kLosses{80, 400};

// The divider subtracts its way towards the load, which in the stopband costs it digits relative to
// the small figures there, so the tolerance is relative to the largest figure of the ladder.
TEST_P(RatedLadder, AtTheOperatingFrequencyAsTheDividerGivesThem) {
    const auto [order, form] = GetParam();
    const LadderDesign ladder = designLadder(order, form, 30, 50);
    for (const double f : {3.0, 29.0, 31.0, 90.0}) {
        const std::vector<PartRating> ratings = filter::rateParts(ladder, 10, f, kLosses);
        const std::vector<filter::ElementStress> expected = dividerStresses(ladder, 10, f, kLosses);
        double largestV = 0;
        double largestI = 0;
        for (const filter::ElementStress& stress : expected) {
            largestV = std::max(largestV, stress.vRms);
            largestI = std::max(largestI, stress.iRms);
        }
        for (std::size_t e = 0; e < ratings.size(); ++e) {
            const filter::ElementStress& got = ratings[e].atOperating;
            EXPECT_NEAR(got.vRms, expected[e].vRms, 1e-9 * largestV) << ratings[e].name << " " << f;
            EXPECT_NEAR(got.iRms, expected[e].iRms, 1e-9 * largestI) << ratings[e].name << " " << f;
        }
    }
}

// Every worst figure is the largest that figure reaches up to the operating frequency, here by
// brute force: a grid of 2,000 frequencies, then a grid 500 times finer around its best point.
TEST_P(RatedLadder, WorstIsTheLargestUpToTheOperatingFrequency) {
    const auto [order, form] = GetParam();
    const LadderDesign ladder = designLadder(order, form, 30, 50);
    // Just above the cutoff, where inner parts peak inside the band and outer ones still rise.
    const double operating = 33;
    const std::vector<PartRating> ratings = filter::rateParts(ladder, 1, operating, kLosses);
    constexpr int kCoarse = 2000;
    constexpr int kFine = 500;
    const double step = operating / kCoarse;
    std::vector<std::vector<filter::ElementStress>> coarse;
    for (int k = 0; k <= kCoarse; ++k) {
        coarse.push_back(dividerStresses(ladder, 1, step * k, kLosses));
    }
    for (std::size_t e = 0; e < ratings.size(); ++e) {
        for (const Figure figure : {&filter::ElementStress::vRms, &filter::ElementStress::iRms}) {
            int bestK = 0;
            for (int k = 1; k <= kCoarse; ++k) {
                if (coarse[static_cast<std::size_t>(k)][e].*figure >
                    coarse[static_cast<std::size_t>(bestK)][e].*figure) {
                    bestK = k;
                }
            }
            double best = 0;
            for (int k = -kFine; k <= kFine; ++k) {
                const double f =
                    std::clamp(step * (bestK + static_cast<double>(k) / kFine), 0.0, operating);
                best = std::max(best, dividerStresses(ladder, 1, f, kLosses)[e].*figure);
            }
            EXPECT_NEAR(ratings[e].worst.*figure, best, 1e-9 * best) << ratings[e].name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(OrdersAndForms, RatedLadder, testing::ValuesIn(everyOrderAndForm()),
                         orderAndFormName);

// A series L and a shunt C before a load R, at the frequency where omega L = 1 / (omega C) = R,
// worked by hand. Normalised to R: z_L = j, z_C = -j, so the load and capacitor in parallel are
// -j / (1 - j) = (1 - j) / 2, and the source sees R (1 + (1 + j) / 2) = R (3 + j) / 2. With the
// EMF 2 sqrt(P R):
//   inductor current  |2 sqrt(P R) * 2 / (R (3 + j))| = (4 / sqrt 10) sqrt(P / R),
//   inductor voltage  that times R,                     (4 / sqrt 10) sqrt(P R),
//   capacitor voltage the current times R |(1 - j) / 2|, (4 / sqrt 20) sqrt(P R),
//   capacitor current that over R,                      (4 / sqrt 20) sqrt(P / R).
TEST(RateParts, SeriesInductorAndShuntCapacitorWorkedByHand) {
    const double P = 2;
    const double R = 50;
    const double fMHz = 3;
    const double omega = 2 * kPi * fMHz * 1e6;
    LadderDesign ladder{2, LadderForm::T, fMHz, R, Arithmetic::Exact, {}};
    ladder.elements = {
        {"L1", ElementKind::Inductor, filter::Placement::Series, R / omega, 1},
        {"C2", ElementKind::Capacitor, filter::Placement::Shunt, 1.0 / (omega * R), 2},
    };
    const std::vector<PartRating> ratings = filter::rateParts(ladder, P, fMHz);
    ASSERT_EQ(ratings.size(), 2u);
    const filter::ElementStress& inductor = ratings[0].atOperating;
    const filter::ElementStress& capacitor = ratings[1].atOperating;
    EXPECT_NEAR(inductor.iRms, 4 / std::sqrt(10.0) * std::sqrt(P / R), 1e-12);
    EXPECT_NEAR(inductor.vRms, 4 / std::sqrt(10.0) * std::sqrt(P * R), 1e-12);
    EXPECT_NEAR(inductor.vPeak, 4 / std::sqrt(5.0) * std::sqrt(P * R), 1e-12);
    EXPECT_NEAR(capacitor.vRms, 4 / std::sqrt(20.0) * std::sqrt(P * R), 1e-12);
    EXPECT_NEAR(capacitor.iRms, 4 / std::sqrt(20.0) * std::sqrt(P / R), 1e-12);
}

// A trap resonant at the operating frequency, worked by hand (EMF 2 sqrt(P R), omega L = R for
// the series inductor or the shunt capacitor's reactance).
// T: L1 (omega L1 = R), then L2 + C2 to ground (omega L2 = 1 / (omega C2) = 2 R), then L3. The trap
// shorts the line, so L1 and the trap carry |2 sqrt(P R) / (R + j R)| = sqrt(2 P / R); L1 drops
// R times that, L2 and C2 each 2 R times it, and L3 beyond the short carries nothing.
// Pi: C1 (1 / (omega C1) = R), then L2 across C2 in the line (omega L2 = 1 / (omega C2) = R), then
// C3. The tank opens the line, so C1 takes |2 sqrt(P R) (-j R) / (R - j R)| = sqrt(2 P R) and the
// tank the same; L2 and C2 each carry that over R, and C3 beyond the open gets nothing.
TEST(RateParts, TrapPartsAtTheirResonanceWorkedByHand) {
    const double P = 2;
    const double R = 50;
    const double fMHz = 3;
    const double omega = 2 * kPi * fMHz * 1e6;
    const double current = std::sqrt(2 * P / R);
    const double voltage = std::sqrt(2 * P * R);
    const auto part = [](const char* name, ElementKind kind, filter::Placement placement,
                         double value, int arm) {
        return filter::LadderElement{name, kind, placement, value, arm};
    };
    using enum filter::Placement;
    LadderDesign t{3, LadderForm::T, fMHz, R, Arithmetic::Exact, {}, filter::Family::Elliptic};
    t.elements = {part("L1", ElementKind::Inductor, Series, R / omega, 1),
                  part("L2", ElementKind::Inductor, Shunt, 2 * R / omega, 2),
                  part("C2", ElementKind::Capacitor, Shunt, 1 / (2 * R * omega), 2),
                  part("L3", ElementKind::Inductor, Series, R / omega, 3)};
    LadderDesign pi{3, LadderForm::Pi, fMHz, R, Arithmetic::Exact, {}, filter::Family::Elliptic};
    pi.elements = {part("C1", ElementKind::Capacitor, Shunt, 1 / (R * omega), 1),
                   part("L2", ElementKind::Inductor, Series, R / omega, 2),
                   part("C2", ElementKind::Capacitor, Series, 1 / (R * omega), 2),
                   part("C3", ElementKind::Capacitor, Shunt, 1 / (R * omega), 3)};
    struct Expected {
        double vRms;
        double iRms;
    };
    const std::vector<std::pair<const LadderDesign*, std::vector<Expected>>> cases{
        {&t,
         {{R * current, current}, {2 * R * current, current}, {2 * R * current, current}, {0, 0}}},
        {&pi, {{voltage, voltage / R}, {voltage, voltage / R}, {voltage, voltage / R}, {0, 0}}},
    };
    for (const auto& [ladder, expected] : cases) {
        const std::vector<PartRating> ratings = filter::rateParts(*ladder, P, fMHz);
        ASSERT_EQ(ratings.size(), expected.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            const filter::ElementStress& at = ratings[k].atOperating;
            EXPECT_EQ(ratings[k].name, ladder->elements[k].name);
            EXPECT_NEAR(at.vRms, expected[k].vRms, 1e-9 * voltage) << ratings[k].name;
            EXPECT_NEAR(at.iRms, expected[k].iRms, 1e-9 * current) << ratings[k].name;
        }
    }
}

TEST(RateParts, RefusesANegativePower) {
    const LadderDesign ladder = designLadder(3, LadderForm::T, 10, 50);
    EXPECT_THROW(filter::rateParts(ladder, -1, 5), std::invalid_argument);
    EXPECT_THROW(filter::rateParts(ladder, 1, -5), std::invalid_argument);
}

} // namespace
