// SPDX-License-Identifier: GPL-3.0-or-later
// The band comparison against the closed forms of the Butterworth and Chebyshev attenuation
// (|S21|^2 = 1 / (1 + (f/fc)^2n) and 1 / (1 + eps^2 T_n(f/fp)^2); M. E. Van Valkenburg, "Analog
// Filter Design", Holt-Saunders, 1982, chapters 4 and 5), including that the next lower order of
// each family fails; warnings just inside and just outside the match.

#include "filter/band_design.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using filter::BandRequirements;
using filter::Family;
using filter::FamilyCandidate;

double butterworthLossDb(double f, double fc, int n) {
    return 10 * std::log10(1 + std::pow(f / fc, 2.0 * n));
}

double butterworthCutoff(const BandRequirements& r, int n) {
    return r.highMHz * std::pow(std::pow(10.0, r.returnLossDb / 10) - 1, 1.0 / (2.0 * n));
}

double chebyshevLossDb(double f, double fp, int n, double returnLossDb) {
    const double ripple = -10 * std::log10(1 - std::pow(10.0, -returnLossDb / 10));
    const double epsilon2 = std::pow(10.0, ripple / 10) - 1;
    const double x = f / fp;
    const double t = x <= 1 ? std::cos(n * std::acos(x)) : std::cosh(n * std::acosh(x));
    return 10 * std::log10(1 + epsilon2 * t * t);
}

// The closed forms' dBc at k times the low edge, for the family's choice of cutoff.
double closedFormDbc(Family family, const BandRequirements& r, int n, int k) {
    if (family == Family::Butterworth) {
        const double fc = butterworthCutoff(r, n);
        return butterworthLossDb(k * r.lowMHz, fc, n) - butterworthLossDb(r.lowMHz, fc, n);
    }
    return chebyshevLossDb(k * r.lowMHz, r.highMHz, n, r.returnLossDb) -
           chebyshevLossDb(r.lowMHz, r.highMHz, n, r.returnLossDb);
}

bool closedFormMeets(Family family, const BandRequirements& r, int n) {
    return closedFormDbc(family, r, n, 2) >= r.harmonicDbc &&
           closedFormDbc(family, r, n, 3) >= r.harmonicDbc;
}

struct BandCase {
    const char* name;
    double low;
    double high;
    double dbc;
    double returnLoss;
};

void PrintTo(const BandCase& c, std::ostream* os) {
    *os << c.name;
}

class BandAgainstClosedForms : public testing::TestWithParam<BandCase> {};

TEST_P(BandAgainstClosedForms, SmallestOrderMeetsAndTheNextLowerFails) {
    const BandCase& c = GetParam();
    BandRequirements r;
    r.lowMHz = c.low;
    r.highMHz = c.high;
    r.harmonicDbc = c.dbc;
    r.returnLossDb = c.returnLoss;
    const filter::BandComparison comparison = filter::compareFamilies(r);
    ASSERT_EQ(comparison.candidates.size(), 3U);
    for (const FamilyCandidate& candidate : comparison.candidates) {
        if (candidate.family == Family::Elliptic) {
            continue;
        }
        SCOPED_TRACE(candidate.family == Family::Butterworth ? "butterworth" : "chebyshev");
        const int step = candidate.family == Family::Butterworth ? 1 : 2;
        int expected = 0;
        for (int n = 3; n <= 9; n += step) {
            if (closedFormMeets(candidate.family, r, n)) {
                expected = n;
                break;
            }
        }
        if (expected == 0) {
            EXPECT_FALSE(candidate.meets);
            EXPECT_EQ(candidate.order, 9);
        } else {
            EXPECT_TRUE(candidate.meets);
            EXPECT_EQ(candidate.order, expected);
            if (expected - step >= 3) {
                EXPECT_FALSE(closedFormMeets(candidate.family, r, expected - step));
            }
        }
        EXPECT_NEAR(candidate.secondHarmonicDbc,
                    closedFormDbc(candidate.family, r, candidate.order, 2), 1e-6);
        EXPECT_NEAR(candidate.thirdHarmonicDbc,
                    closedFormDbc(candidate.family, r, candidate.order, 3), 1e-6);
        // The choice puts the band's worst return loss on the requirement.
        EXPECT_NEAR(candidate.worstReturnLossDb, r.returnLossDb, 1e-6);
        EXPECT_EQ(candidate.parts, candidate.order);
    }
    const FamilyCandidate& elliptic = comparison.candidates[2];
    EXPECT_EQ(elliptic.parts, elliptic.order + (elliptic.order - 1) / 2);
    if (elliptic.meets) {
        // Every harmonic lies in the Cauer stopband, at least its minimum down.
        EXPECT_GE(elliptic.secondHarmonicDbc, elliptic.stopbandMinimumDb - 0.05);
        EXPECT_GE(elliptic.thirdHarmonicDbc, elliptic.stopbandMinimumDb - 0.05);
    }
}

// clang-format off
const BandCase kBands[] = {
    {"Band40m_50dBc",  7.0,  7.2,   50, 20},
    {"Band40m_40dBc",  7.0,  7.2,   40, 20},
    {"Band80m_50dBc",  3.5,  3.9,   50, 20},
    {"Band20m_45dBc", 14.0, 14.35,  45, 14},
    {"Band10m_50dBc", 28.0, 29.7,   50, 26},
    {"Band30m_30dBc", 10.1, 10.15,  30, 20},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Bands, BandAgainstClosedForms, testing::ValuesIn(kBands),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(BandRecommendation, LowestOrderThenFewerPartsThenButterworthThenChebyshev) {
    BandRequirements r;
    r.lowMHz = 7.0;
    r.highMHz = 7.2;
    // 40 m at 50 dBc: Butterworth fails up to 9 (about 32 dB at order 9), Chebyshev needs 7.
    r.harmonicDbc = 50;
    const filter::BandComparison strict = filter::compareFamilies(r);
    EXPECT_FALSE(strict.candidates[0].meets);
    EXPECT_EQ(strict.candidates[1].order, 7);
    ASSERT_TRUE(strict.recommended);
    const FamilyCandidate& chosen = strict.candidates[*strict.recommended];
    for (const FamilyCandidate& other : strict.candidates) {
        if (other.meets) {
            EXPECT_LE(chosen.order, other.order);
        }
    }
    // So lax that order 3 of every family meets: the tie goes to Butterworth.
    r.harmonicDbc = 10;
    r.returnLossDb = 6;
    const filter::BandComparison lax = filter::compareFamilies(r);
    for (const FamilyCandidate& c : lax.candidates) {
        EXPECT_EQ(c.order, 3);
        EXPECT_TRUE(c.meets);
    }
    ASSERT_TRUE(lax.recommended);
    EXPECT_EQ(lax.candidates[*lax.recommended].family, Family::Butterworth);
}

TEST(BandRecommendation, NothingMeetsSaysByHowMuch) {
    BandRequirements r;
    r.lowMHz = 7.0;
    r.highMHz = 7.2;
    r.harmonicDbc = 150;
    const filter::BandComparison comparison = filter::compareFamilies(r);
    EXPECT_FALSE(comparison.recommended);
    for (const FamilyCandidate& c : comparison.candidates) {
        EXPECT_FALSE(c.meets);
        EXPECT_EQ(c.order, 9);
        EXPECT_LT(c.secondMarginDb, 0);
        EXPECT_NEAR(c.secondMarginDb, c.secondHarmonicDbc - 150, 1e-9);
    }
    EXPECT_NEAR(comparison.candidates[0].secondMarginDb,
                closedFormDbc(Family::Butterworth, r, 9, 2) - 150, 1e-6);
}

TEST(BandRequirementsRange, RefusesBandsAndFiguresOutsideTheirRanges) {
    const auto refused = [](double low, double high, double dbc, double rl) {
        BandRequirements r;
        r.lowMHz = low;
        r.highMHz = high;
        r.harmonicDbc = dbc;
        r.returnLossDb = rl;
        EXPECT_THROW(filter::compareFamilies(r), std::invalid_argument)
            << low << ":" << high << " " << dbc << " " << rl;
    };
    refused(7.2, 7.0, 50, 20);      // upside down
    refused(7.0, 14.0, 50, 20);     // the second harmonic in band
    refused(0.4725, 0.479, 50, 20); // below the lowest cutoff
    refused(7.0, 7.2, 5, 20);
    refused(7.0, 7.2, 50, 60);
    refused(7.0, 7.2, std::nan(""), 20);
}

// A band that ends just below its second harmonic leaves the elliptic ladder no transition band;
// the comparison still answers, without an elliptic design.
TEST(BandRecommendation, ABandNearlyAnOctaveWideHasNoEllipticLadder) {
    BandRequirements r;
    r.lowMHz = 7.0;
    r.highMHz = 13.99;
    r.harmonicDbc = 10;
    r.returnLossDb = 10;
    const filter::BandComparison comparison = filter::compareFamilies(r);
    EXPECT_FALSE(comparison.candidates[2].meets);
    EXPECT_LT(comparison.candidates[2].secondMarginDb, 0);
}

TEST(BandPresets, FoundByNameInAnyCaseAndEachABand) {
    ASSERT_NE(filter::findBandPreset("40M"), nullptr);
    EXPECT_DOUBLE_EQ(filter::findBandPreset("40m")->lowMHz, 7.0);
    EXPECT_EQ(filter::findBandPreset("41m"), nullptr);
    EXPECT_EQ(filter::findBandPreset(""), nullptr);
    for (const filter::BandPreset& preset : filter::kBandPresets) {
        BandRequirements r;
        r.lowMHz = preset.lowMHz;
        r.highMHz = preset.highMHz;
        EXPECT_NO_THROW(filter::requireBandRequirements(r)) << preset.name;
    }
}

// The Butterworth match holds up to f = fc (10^(RL/10) - 1)^(-1/2n); a band ending a millionth
// below it is served, a millionth above it is not, and the cutoff it asks for is the closed form's.
TEST(MatchShortfall, JustInsideAndJustOutside) {
    for (const int order : {3, 5, 9}) {
        const double fc = 10.0;
        const filter::LadderDesign ladder =
            filter::designLadder(order, calc::LadderForm::T, fc, 50, filter::Arithmetic::Exact);
        for (const double rl : {14.0, 20.0, 26.0}) {
            const double limit = fc * std::pow(std::pow(10.0, rl / 10) - 1, -1.0 / (2.0 * order));
            EXPECT_FALSE(filter::matchShortfall(ladder, limit * (1 - 1e-6), rl))
                << order << " " << rl;
            const double top = limit * (1 + 1e-6);
            const auto shortfall = filter::matchShortfall(ladder, top, rl);
            ASSERT_TRUE(shortfall) << order << " " << rl;
            EXPECT_NEAR(shortfall->limitMHz / limit, 1, 1e-8);
            const double needed = top * std::pow(std::pow(10.0, rl / 10) - 1, 1.0 / (2.0 * order));
            EXPECT_NEAR(shortfall->cutoffNeededMHz / needed, 1, 1e-8);
            EXPECT_FALSE(shortfall->rippleTooLarge);
        }
    }
}

TEST(MatchShortfall, ARippleLargerThanTheMatchAllowsIsNotMendedByTheCutoff) {
    filter::FamilySpec spec;
    spec.family = Family::Chebyshev;
    spec.rippleDb = 1.0; // return loss 6.87 dB in the passband
    const filter::LadderDesign ladder =
        filter::designFamilyLadder(5, calc::LadderForm::T, 10.0, 50, spec);
    const auto shortfall = filter::matchShortfall(ladder, 9.0, 20);
    ASSERT_TRUE(shortfall);
    EXPECT_TRUE(shortfall->rippleTooLarge);
    EXPECT_LT(shortfall->limitMHz, 9.0);
}

TEST(FamilyDesign, RefusesWhatTheFamilyCannotTake) {
    using calc::LadderForm;
    filter::FamilySpec butterworth;
    butterworth.rippleDb = 0.1;
    EXPECT_THROW(filter::designFamilyLadder(5, LadderForm::T, 10, 50, butterworth),
                 std::invalid_argument);
    filter::FamilySpec chebyshev;
    chebyshev.family = Family::Chebyshev;
    EXPECT_THROW(filter::designFamilyLadder(5, LadderForm::T, 10, 50, chebyshev),
                 std::invalid_argument); // no ripple
    chebyshev.rippleDb = 0.1;
    EXPECT_THROW(filter::designFamilyLadder(4, LadderForm::T, 10, 50, chebyshev),
                 std::invalid_argument); // even
    filter::FamilySpec elliptic;
    elliptic.family = Family::Elliptic;
    elliptic.rippleDb = 0.1;
    elliptic.zerosMHz = {20, 30, 40};
    EXPECT_THROW(filter::designFamilyLadder(5, LadderForm::T, 10, 50, elliptic),
                 std::invalid_argument); // order 5 has two zeros
    elliptic.zerosMHz = {10.05, 30};
    EXPECT_THROW(filter::designFamilyLadder(5, LadderForm::T, 10, 50, elliptic),
                 std::invalid_argument); // a zero at the ripple edge
    elliptic.zerosMHz.clear();
    elliptic.stopbandEdgeMHz = 15;
    elliptic.stopbandAttenuationDb = 140;
    EXPECT_THROW(filter::designFamilyLadder(5, LadderForm::T, 10, 50, elliptic),
                 std::invalid_argument); // order 5 does not reach 140 dB from 1.5 fc
}

// The zeros land where they were asked, and a Cauer ladder asked for an attenuation from an edge
// reaches it there.
TEST(FamilyDesign, EllipticZerosAndStopbandWhereAsked) {
    using calc::LadderForm;
    filter::FamilySpec spec;
    spec.family = Family::Elliptic;
    spec.rippleDb = 0.0436;
    spec.zerosMHz = {14.2, 21.3, 28.4};
    for (const LadderForm form : {LadderForm::T, LadderForm::Pi}) {
        const filter::LadderDesign ladder = filter::designFamilyLadder(7, form, 7.3, 50, spec);
        std::vector<double> notches = filter::trapResonancesMHz(ladder);
        std::sort(notches.begin(), notches.end());
        ASSERT_EQ(notches.size(), 3U);
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_NEAR(notches[k], spec.zerosMHz[k], 1e-9 * spec.zerosMHz[k]);
        }
    }
    filter::FamilySpec cauer;
    cauer.family = Family::Elliptic;
    cauer.rippleDb = 0.1;
    cauer.stopbandAttenuationDb = 60;
    const filter::LadderDesign ladder =
        filter::designFamilyLadder(7, LadderForm::Pi, 10, 50, cauer);
    const double edge = 10 * filter::cauerStopbandEdge(7, 0.1, 60);
    for (double f = edge; f < 10 * edge; f *= 1.01) {
        EXPECT_GE(-filter::respond(ladder, f).s21Db(), 60 - 1e-6) << f;
    }
}

} // namespace
