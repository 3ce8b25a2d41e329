// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/ladder_design.hpp"
#include "filter/network.hpp"
#include "filter/standard_values.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using filter::ESeries;

// Every series from coarsest to finest. The name round-trip test loops over it, and it is the
// parameter list of the EverySeries suite.
const ESeries kEverySeries[] = {ESeries::E6,  ESeries::E12, ESeries::E24,
                                ESeries::E48, ESeries::E96, ESeries::E192};

// Copies the values into a vector so a test can compare a whole list with EXPECT_EQ and can append
// to it, as the geometric-mean test does with 10.0.
std::vector<double> valuesOf(ESeries series) {
    const auto values = filter::seriesValues(series);
    return {values.begin(), values.end()};
}

// Names each EverySeries row after its series, so a failure report shows which series failed.
std::string seriesRowName(const testing::TestParamInfo<ESeries>& info) {
    return std::string(filter::seriesName(info.param));
}

// Exact equality against decimal literals holds only if the library stores each value as the same
// nearest double that the literal gives.
TEST(SeriesValues, E6E12E24AreTheStandardsLists) {
    EXPECT_EQ(valuesOf(ESeries::E6), (std::vector<double>{1.0, 1.5, 2.2, 3.3, 4.7, 6.8}));
    EXPECT_EQ(valuesOf(ESeries::E12),
              (std::vector<double>{1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2}));
    EXPECT_EQ(valuesOf(ESeries::E24),
              (std::vector<double>{1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
                                   3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1}));
}

// E48, E96 and E192 are 10^(i/N) rounded to three figures, but for E192's 9.20 (rounding: 9.19).
TEST(SeriesValues, E48E96E192AreTheRoundedPowersButForE192s920) {
    // Pairs each series with its count N, which is both the expected size and the denominator of
    // the exponent.
    for (const auto& [series, n] : {std::pair{ESeries::E48, 48}, std::pair{ESeries::E96, 96},
                                    std::pair{ESeries::E192, 192}}) {
        const std::vector<double> values = valuesOf(series);
        ASSERT_EQ(values.size(), static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            // Because 10^(i/N) lies in [1, 10), rounding 100 times it to an integer keeps three
            // significant figures. Dividing by 100 then gives the same double as the decimal
            // literal, so EXPECT_EQ can be exact. For example, E48 at i = 1 gives 10^(1/48) ≈
            // 1.0491, then 104.91, then 105, then 1.05.
            const double rounded =
                std::round(100 * std::pow(10.0, i / static_cast<double>(n))) / 100;
            // Index 185 of E192 is the one place where the list departs from the rounded power.
            const bool exception = series == ESeries::E192 && i == 185;
            EXPECT_EQ(values[static_cast<std::size_t>(i)], exception ? 9.20 : rounded)
                << filter::seriesName(series) << " " << i;
        }
    }
    // Pins the arithmetic itself: the rounded power there really is 9.19. The special case above
    // therefore guards a real difference and not a value the formula already gives.
    EXPECT_EQ(std::round(100 * std::pow(10.0, 185 / 192.0)) / 100, 9.19);
}

// Each series is every other value of the next finer one.
TEST(SeriesValues, EachSeriesIsEveryOtherValueOfTheNextFinerOne) {
    // The pairs go E6 to E12 to E24, then restart at E48 to E96 to E192, so E24 is never checked
    // against E48. For example, E6's second value, 1.5, must equal E12's third, fine[2].
    for (const auto& [coarse, fine] :
         {std::pair{ESeries::E6, ESeries::E12}, std::pair{ESeries::E12, ESeries::E24},
          std::pair{ESeries::E48, ESeries::E96}, std::pair{ESeries::E96, ESeries::E192}}) {
        const std::vector<double> coarseValues = valuesOf(coarse);
        const std::vector<double> fineValues = valuesOf(fine);
        // ASSERT rather than EXPECT, because the loop below reads fineValues[2 * k] and would run
        // past the end if the sizes disagreed.
        ASSERT_EQ(fineValues.size(), 2 * coarseValues.size());
        for (std::size_t k = 0; k < coarseValues.size(); ++k) {
            EXPECT_EQ(coarseValues[k], fineValues[2 * k]) << filter::seriesName(coarse);
        }
    }
}

// Only the first character is lowered, so the test shows that the leading letter is read in either
// case. Nothing here tests the case of later characters.
TEST(SeriesNames, ReadBackInEitherCase) {
    for (const ESeries series : kEverySeries) {
        const std::string name(filter::seriesName(series));
        EXPECT_EQ(filter::seriesFromName(name), series);
        std::string lower = name;
        lower[0] = 'e';
        EXPECT_EQ(filter::seriesFromName(lower), series);
    }
    // All of these must be refused: empty, a bare letter, a number with no series, an embedded or
    // trailing space, an extra digit, and a leading zero. E024 fails even though its number would
    // read as 24, so a name must match exactly and is not parsed as a number.
    for (const char* name : {"", "E", "E7", "E 12", "E12 ", "e1920", "E024"}) {
        EXPECT_EQ(filter::seriesFromName(name), std::nullopt) << name;
    }
}

// One row of the nearest-value table. The name becomes the gtest name, so it may hold only
// letters, digits and underscores.
struct NearestCase {
    const char* name;
    double value;
    ESeries series;
    double expected;
};

// clang-format off
const NearestCase kNearest[] = {
    {"E6AboveTheMeanOf68And10RollsOver",     9.7,      ESeries::E6,   10},
    {"E6RollOverInPicofarads",               9.7e-12,  ESeries::E6,   10e-12},
    {"E6RollOverInKilohms",                  97e3,     ESeries::E6,   100e3},
    {"E6BelowTheMeanOf10And15",              1.22,     ESeries::E6,   1.0},
    {"E6AboveTheMeanOf10And15",              1.23,     ESeries::E6,   1.5},
    {"E24HistoricValue",                     4.0,      ESeries::E24,  3.9},
    {"E24AboveTheMeanOf39And43",             4.1,      ESeries::E24,  4.3},
    {"E24BelowTheMeanOf91And10",             9.5,      ESeries::E24,  9.1},
    {"E24BelowTheMeanInTheDecadeBelow",      0.95,     ESeries::E24,  0.91},
    {"E192ExceptionTakesItsNeighbours",      9.19,     ESeries::E192, 9.20},
    {"E192BelowTheMeanOf909And920",          9.14,     ESeries::E192, 9.09},
    {"E96BelowTheMeanOf976And10",            9.87,     ESeries::E96,  9.76},
    {"E96AboveTheMeanOf976And10",            9.88,     ESeries::E96,  10},
    {"SeriesValueStays",                     4.7e-9,   ESeries::E6,   4.7e-9},
    {"SmallestDecadeBelowOne",               0.011,    ESeries::E12,  0.012},
};
// clang-format on

class Nearest : public testing::TestWithParam<NearestCase> {};

// EXPECT_DOUBLE_EQ allows a few ULPs, because a value scaled into another decade, such as 10e-12
// from 9.7e-12, need not land on the literal's exact double.
TEST_P(Nearest, IsTheNeighbourNearerOnALogScale) {
    const NearestCase& row = GetParam();
    EXPECT_DOUBLE_EQ(filter::nearestStandardValue(row.value, row.series), row.expected);
}

// The lambda turns each row's name field into its test name.
INSTANTIATE_TEST_SUITE_P(Values, Nearest, testing::ValuesIn(kNearest),
                         [](const auto& row) { return std::string(row.param.name); });

// Runs every test below once per series in kEverySeries.
class EverySeries : public testing::TestWithParam<ESeries> {};

// Just either side of the geometric mean of every pair of neighbours, the decade roll-over
// included, in decades from picofarads to kilohms.
TEST_P(EverySeries, SwitchesNeighboursAtTheirGeometricMean) {
    // Appending 10.0 makes the last pair the top value and the next decade's first value. In E6
    // that is 6.8 and 10, with mean sqrt(68) ≈ 8.246, which covers the roll-over.
    std::vector<double> values = valuesOf(GetParam());
    values.push_back(10.0);
    for (const double decade : {1e-12, 1e-9, 1.0, 1e3}) {
        for (std::size_t k = 0; k + 1 < values.size(); ++k) {
            const double lower = values[k] * decade;
            const double upper = values[k + 1] * decade;
            const double mean = std::sqrt(lower * upper);
            // A relative offset of 1e-12 is far above double rounding, near 1e-16, so each probe
            // lies clearly on one side of the mean. For E6's 1.0 and 1.5 the mean is ≈ 1.2247,
            // which the table rows 1.22 and 1.23 also straddle.
            EXPECT_DOUBLE_EQ(filter::nearestStandardValue(mean * (1 - 1e-12), GetParam()), lower);
            EXPECT_DOUBLE_EQ(filter::nearestStandardValue(mean * (1 + 1e-12), GetParam()), upper);
        }
    }
}

// The tolerances IEC 60063:2015 associates with the series.
double toleranceOf(ESeries series) {
    // E192 breaks out of the switch to the final return. Any value outside the six listed
    // enumerators also gets 0.005.
    switch (series) {
    case ESeries::E6:
        return 0.20;
    case ESeries::E12:
        return 0.10;
    case ESeries::E24:
        return 0.05;
    case ESeries::E48:
        return 0.02;
    case ESeries::E96:
        return 0.01;
    case ESeries::E192:
        break;
    }
    // 0.005 is the half-percent tolerance that the switch gives E192.
    return 0.005;
}

// Against every pair of the series across five decades, larger part first, the smaller no less
// than the larger one's tolerance of it: nothing comes nearer than the pair chosen.
TEST_P(EverySeries, ParallelPairIsTheNearestOfAllPairs) {
    // The smaller part of a pair must be at least this share of the larger one, or it would vanish
    // inside the larger part's tolerance. With E12, for example, a 100 may pair only with 10 or
    // more.
    const double share = toleranceOf(GetParam());
    std::vector<double> candidates;
    // Five decades let pairs for targets between 1.05 and 10 draw parts from the target's own
    // decade and from those below and above it.
    for (const double decade : {0.01, 0.1, 1.0, 10.0, 100.0}) {
        for (const double value : valuesOf(GetParam())) {
            candidates.push_back(value * decade);
        }
    }
    // Multiplying by 1.37 gives eight targets: 1.05, 1.4385, 1.9707, 2.6999, 3.6989, 5.0675,
    // 6.9425 and 9.5112. The next step, 13.03, ends the loop.
    for (double target = 1.05; target < 10; target *= 1.37) {
        double bestDistance = std::numeric_limits<double>::infinity();
        // Brute force over every ordered pair. For E192 that is 960 candidates, so 921,600 pairs
        // per target.
        for (const double first : candidates) {
            for (const double second : candidates) {
                if (second <= first && second >= first * share) {
                    // Distance on a log scale, |ln(sum / target)|. This is the same measure the
                    // library's pair is held to below.
                    bestDistance =
                        std::min(bestDistance, std::fabs(std::log((first + second) / target)));
                }
            }
        }
        const filter::ParallelPair pair = filter::nearestParallelPair(target, GetParam());
        EXPECT_GE(pair.first, pair.second);
        EXPECT_GE(pair.second, pair.first * share);
        // Snapping must leave each part unchanged, which shows that both parts are values of the
        // series.
        EXPECT_DOUBLE_EQ(filter::nearestStandardValue(pair.first, GetParam()), pair.first);
        EXPECT_DOUBLE_EQ(filter::nearestStandardValue(pair.second, GetParam()), pair.second);
        // The 1e-12 slack absorbs rounding in the logarithm, so the library's pair may tie with
        // the brute-force best but not lose to it.
        EXPECT_LE(std::fabs(std::log(pair.total() / target)), bestDistance + 1e-12) << target;
    }
}

INSTANTIATE_TEST_SUITE_P(Series, EverySeries, testing::ValuesIn(kEverySeries), seriesRowName);

// Calls read as value, lower neighbour, upper neighbour. 2 is the exact geometric mean of 1 and 4,
// 6 of 4 and 9, and 0.75 of 0.5625 and 1, and each goes up.
TEST(NearerOnLogScale, AnExactGeometricMeanGoesUp) {
    EXPECT_EQ(filter::nearerOnLogScale(2, 1, 4), 4);
    EXPECT_EQ(filter::nearerOnLogScale(6, 4, 9), 9);
    EXPECT_EQ(filter::nearerOnLogScale(0.75, 0.5625, 1), 1);
    // One ULP below the mean goes down, so the choice is decided exactly at the mean and not
    // within a tolerance.
    EXPECT_EQ(filter::nearerOnLogScale(std::nextafter(2.0, 0.0), 1, 4), 1);
    // Far outside the range where a square would still be a normal double.
    EXPECT_EQ(filter::nearerOnLogScale(2e-200, 1e-200, 4e-200), 4e-200);
    EXPECT_EQ(filter::nearerOnLogScale(std::nextafter(2e200, 0.0), 1e200, 4e200), 1e200);
}

// Zero, a negative value, infinity and NaN must each throw std::invalid_argument from both
// lookups.
TEST(NearestStandardValue, RefusesWhatIsNoPositiveNumber) {
    for (const double value : {0.0, -4.7, std::numeric_limits<double>::infinity(),
                               std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_THROW(filter::nearestStandardValue(value, ESeries::E12), std::invalid_argument);
        EXPECT_THROW(filter::nearestParallelPair(value, ESeries::E12), std::invalid_argument);
    }
}

// One hand-worked parallel pair: the expected larger part first, then the smaller.
struct PairCase {
    const char* name;
    double value;
    ESeries series;
    double first;
    double second;
};

// Sums found by hand; where two pairs hit the value equally, the one with the larger first part.
// clang-format off
const PairCase kPairs[] = {
    {"E12_100_Is82And18",                100,  ESeries::E12, 82,  18},
    {"E6_57_Is47And10",                  57,   ESeries::E6,  47,  10},
    {"E12_250_Is150And100",              250,  ESeries::E12, 150, 100},
    {"E24_1000_Is820And180",             1000, ESeries::E24, 820, 180},
    // 120 + 3 and 100 + 1 would hit exactly, but 3 and 1 are lost in the 5 % and 20 % of the larger.
    {"E24_123_Is110And13Not120And3",     123,  ESeries::E24, 110, 13},
    {"E6_100_Is68And33Not100And1",       100,  ESeries::E6,  68,  33},
};
// clang-format on

class ParallelPairs : public testing::TestWithParam<PairCase> {};

// Both parts are checked, not only their sum, which pins down the tie-break. For E12 at 100, 82 +
// 18 hits exactly, and 18 passes the share test since it is at least 8.2.
TEST_P(ParallelPairs, HitTheHandFoundSum) {
    const PairCase& row = GetParam();
    const filter::ParallelPair pair = filter::nearestParallelPair(row.value, row.series);
    EXPECT_DOUBLE_EQ(pair.first, row.first);
    EXPECT_DOUBLE_EQ(pair.second, row.second);
}

// Row names become the test names, as in the nearest-value table.
INSTANTIATE_TEST_SUITE_P(Values, ParallelPairs, testing::ValuesIn(kPairs),
                         [](const auto& row) { return std::string(row.param.name); });

// With only a capacitor series set, the test expects inductors to keep their design value, with no
// standard flag, no pair and no re-tune.
TEST(BuildLadder, SnapsCapacitorsAndWindsInductorsToValue) {
    const filter::LadderDesign design = filter::designLadder(5, calc::LadderForm::T, 14.2, 50);
    filter::BuildOptions options;
    options.capacitorSeries = ESeries::E12;
    const filter::BuiltLadder built = filter::buildLadder(design, options);
    ASSERT_EQ(built.parts.size(), design.elements.size());
    for (std::size_t k = 0; k < design.elements.size(); ++k) {
        const filter::BuiltPart& part = built.parts[k];
        const filter::LadderElement& element = design.elements[k];
        EXPECT_EQ(part.name, element.name);
        EXPECT_EQ(part.designValue, element.value);
        // The built ladder must carry the built values, so analysis of built.ladder reflects the
        // parts actually fitted.
        EXPECT_EQ(built.ladder.elements[k].value, part.builtValue);
        EXPECT_FALSE(part.pair);
        EXPECT_FALSE(part.retuned);
        if (element.kind == calc::ElementKind::Capacitor) {
            EXPECT_TRUE(part.standard) << part.name;
            // Exact equality is valid because both sides come from the same function with the same
            // input.
            EXPECT_EQ(part.builtValue, filter::nearestStandardValue(element.value, ESeries::E12));
        } else {
            EXPECT_FALSE(part.standard) << part.name;
            EXPECT_EQ(part.builtValue, element.value);
        }
    }
}

// A seventh-order Pi ladder has four capacitors, at positions 1, 3, 5 and 7. Inductors take E12
// values singly, and pairs may replace capacitors only.
TEST(BuildLadder, PairsOnlyWhereTheyComeNearerThanOnePart) {
    const filter::LadderDesign design = filter::designLadder(7, calc::LadderForm::Pi, 7.1, 50);
    filter::BuildOptions options;
    options.capacitorSeries = ESeries::E6;
    options.inductorSeries = ESeries::E12;
    options.parallelPairs = true;
    const filter::BuiltLadder built = filter::buildLadder(design, options);
    int pairs = 0;
    for (const filter::BuiltPart& part : built.parts) {
        EXPECT_TRUE(part.standard) << part.name;
        // The first letter of the name picks the series, so this relies on capacitor names
        // starting with C.
        const double single = part.name[0] == 'C'
                                  ? filter::nearestStandardValue(part.designValue, ESeries::E6)
                                  : filter::nearestStandardValue(part.designValue, ESeries::E12);
        if (part.pair) {
            ++pairs;
            EXPECT_EQ(part.name[0], 'C');
            EXPECT_EQ(part.builtValue, part.pair->total());
            // A pair is kept only if its sum lies strictly nearer, on a log scale, than the best
            // single E6 part.
            EXPECT_LT(std::fabs(std::log(part.builtValue / part.designValue)),
                      std::fabs(std::log(single / part.designValue)));
        } else {
            EXPECT_EQ(part.builtValue, single) << part.name;
        }
    }
    // E6 steps are coarse: a pair helps somewhere among four capacitors.
    EXPECT_GT(pairs, 0);
}

} // namespace

namespace {

// One re-tune row: the ladder's order and form, and the series the capacitors snap to.
struct RetuneCase {
    int order;
    calc::LadderForm form;
    ESeries series;
};

// Builds names such as Order3TE6, so each row shows order, form and series.
std::string retuneRowName(const testing::TestParamInfo<RetuneCase>& info) {
    return "Order" + std::to_string(info.param.order) +
           (info.param.form == calc::LadderForm::T ? "T" : "Pi") +
           std::string(filter::seriesName(info.param.series));
}

class Retune : public testing::TestWithParam<RetuneCase> {};

// Snaps capacitors to the series and leaves inductors wound, so re-tuning, when asked for, has
// wound inductors to move.
filter::BuiltLadder build(const filter::LadderDesign& design, ESeries series, bool retune) {
    filter::BuildOptions options;
    options.capacitorSeries = series;
    options.retuneInductors = retune;
    return filter::buildLadder(design, options);
}

// Relative distance between the two half-power frequencies. For example, 14.5 MHz against a
// designed 14.2 MHz gives ≈ 0.0211.
double cutoffShift(const filter::LadderDesign& ladder, const filter::LadderDesign& design) {
    return std::fabs(filter::halfPowerFrequencyMHz(ladder).value() /
                         filter::halfPowerFrequencyMHz(design).value() -
                     1);
}

// Re-tuned inductors bring the half-power frequency back towards the design's, leave the snapped
// capacitors alone, and come out the same on every run.
TEST_P(Retune, MovesOnlyTheWoundInductorsAndBringsTheCutoffBack) {
    const RetuneCase& row = GetParam();
    const filter::LadderDesign design = filter::designLadder(row.order, row.form, 14.2, 50);
    const filter::BuiltLadder snapped = build(design, row.series, false);
    const filter::BuiltLadder retuned = build(design, row.series, true);

    for (std::size_t k = 0; k < design.elements.size(); ++k) {
        const filter::BuiltPart& part = retuned.parts[k];
        const bool inductor = design.elements[k].kind == calc::ElementKind::Inductor;
        // Exactly the inductors are re-tuned, and exactly the capacitors are standard values.
        EXPECT_EQ(part.retuned, inductor) << part.name;
        EXPECT_EQ(part.standard, !inductor) << part.name;
        EXPECT_EQ(retuned.ladder.elements[k].value, part.builtValue) << part.name;
        if (!inductor) {
            EXPECT_EQ(part.builtValue, snapped.parts[k].builtValue) << part.name;
        } else {
            // Each re-tuned inductor stays within a factor of two of its design value.
            EXPECT_GE(part.builtValue, part.designValue / 2) << part.name;
            EXPECT_LE(part.builtValue, part.designValue * 2) << part.name;
        }
    }
    // Re-tuning must at least halve the cutoff error left by snapping.
    EXPECT_LT(cutoffShift(retuned.ladder, design), cutoffShift(snapped.ladder, design) / 2);

    // A second build must give bit-identical values, so re-tuning has no run-to-run variation.
    const filter::BuiltLadder again = build(design, row.series, true);
    for (std::size_t k = 0; k < design.elements.size(); ++k) {
        EXPECT_EQ(again.parts[k].builtValue, retuned.parts[k].builtValue);
    }
}

// Orders 3 to 9 in both forms, with series from coarse E6 to E48.
INSTANTIATE_TEST_SUITE_P(Designs, Retune,
                         testing::Values(RetuneCase{3, calc::LadderForm::T, ESeries::E6},
                                         RetuneCase{4, calc::LadderForm::Pi, ESeries::E12},
                                         RetuneCase{5, calc::LadderForm::T, ESeries::E24},
                                         RetuneCase{8, calc::LadderForm::T, ESeries::E12},
                                         RetuneCase{9, calc::LadderForm::Pi, ESeries::E48}),
                         retuneRowName);

// Nothing to re-tune: inductors from a series are not wound, and without snapped capacitors the
// design stands as it is.
TEST(Retune, OnlyWoundInductorsAfterSnappedCapacitors) {
    // With inductors taken from a series they are not wound, so there is nothing to re-tune. With
    // no capacitor series, nothing is snapped, so the design stands.
    const filter::LadderDesign design = filter::designLadder(5, calc::LadderForm::T, 14.2, 50);
    filter::BuildOptions bothSnapped;
    bothSnapped.capacitorSeries = ESeries::E12;
    bothSnapped.inductorSeries = ESeries::E12;
    bothSnapped.retuneInductors = true;
    filter::BuildOptions inductorsOnly;
    inductorsOnly.inductorSeries = ESeries::E12;
    inductorsOnly.retuneInductors = true;
    for (const filter::BuildOptions& options : {bothSnapped, inductorsOnly}) {
        for (const filter::BuiltPart& part : filter::buildLadder(design, options).parts) {
            EXPECT_FALSE(part.retuned) << part.name;
            // Every part is either a standard value or exactly its design value.
            EXPECT_TRUE(part.standard || part.builtValue == part.designValue) << part.name;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Ladders with traps.

namespace {

using filter::PrototypeForm;

// The same elliptic prototype, scaled to 14.2 MHz and 50 ohms, serves every trap test below.
filter::LadderDesign elliptic(int order, PrototypeForm form) {
    return filter::scalePrototype(filter::cauerPrototype(order, 0.1, 1.3, form), 14.2, 50);
}

// A trap's capacitor is a part like any other: it takes a standard value or a pair, and a trap's
// inductor comes from the series when the others do.
TEST(BuildLadder, TrapPartsTakeStandardValuesToo) {
    // Both prototype forms, so traps are checked both as shunt branches and as series tanks.
    for (const PrototypeForm form : {PrototypeForm::T, PrototypeForm::Pi}) {
        const filter::LadderDesign design = elliptic(7, form);
        filter::BuildOptions options;
        options.capacitorSeries = ESeries::E12;
        options.inductorSeries = ESeries::E24;
        options.parallelPairs = true;
        const filter::BuiltLadder built = filter::buildLadder(design, options);
        ASSERT_EQ(built.parts.size(), design.elements.size());
        for (std::size_t k = 0; k < design.elements.size(); ++k) {
            const filter::LadderElement& element = design.elements[k];
            const filter::BuiltPart& part = built.parts[k];
            EXPECT_TRUE(part.standard) << part.name;
            // Each part's arm number must survive the build, so parts sharing an arm stay grouped
            // as one trap.
            EXPECT_EQ(built.ladder.elements[k].arm, element.arm);
            if (element.kind == calc::ElementKind::Inductor) {
                EXPECT_EQ(part.builtValue,
                          filter::nearestStandardValue(element.value, ESeries::E24));
            } else if (!part.pair) {
                EXPECT_EQ(part.builtValue,
                          filter::nearestStandardValue(element.value, ESeries::E12));
            }
        }
    }
}

// The largest |ln(built / designed)| over the traps, pairing the k-th resonance of each list, so
// both lists must come in the same order. For example, 20.4 MHz against 20.0 MHz gives ≈ 0.0198.
double notchShift(const filter::LadderDesign& ladder, const filter::LadderDesign& design) {
    const std::vector<double> built = filter::trapResonancesMHz(ladder);
    const std::vector<double> designed = filter::trapResonancesMHz(design);
    double shift = 0;
    // Indexes designed with the built list's size, so both designs must yield the same number of
    // traps.
    for (std::size_t k = 0; k < built.size(); ++k) {
        shift = std::max(shift, std::fabs(std::log(built[k] / designed[k])));
    }
    return shift;
}

class RetuneTraps : public testing::TestWithParam<RetuneCase> {};

// Every wound inductor moves, the traps' too; the notches and the -3 dB point come back towards
// the design's.
TEST_P(RetuneTraps, BringsTheNotchesAndTheEdgeBack) {
    const RetuneCase& row = GetParam();
    const filter::LadderDesign design =
        elliptic(row.order, row.form == calc::LadderForm::T ? PrototypeForm::T : PrototypeForm::Pi);
    const filter::BuiltLadder snapped = build(design, row.series, false);
    const filter::BuiltLadder retuned = build(design, row.series, true);
    for (std::size_t k = 0; k < design.elements.size(); ++k) {
        const bool inductor = design.elements[k].kind == calc::ElementKind::Inductor;
        // The trap inductors are re-tuned too, not only the series arms.
        EXPECT_EQ(retuned.parts[k].retuned, inductor) << retuned.parts[k].name;
    }
    // Re-tuning must cut the worst notch shift by at least a factor of 1.4.
    EXPECT_LT(notchShift(retuned.ladder, design), notchShift(snapped.ladder, design) / 1.4);
    // The cutoff need only improve here, a weaker demand than the halving required of plain
    // ladders.
    EXPECT_LT(cutoffShift(retuned.ladder, design), cutoffShift(snapped.ladder, design));
}

// Odd orders only, in both forms, including the coarse E6 at order 9.
INSTANTIATE_TEST_SUITE_P(Designs, RetuneTraps,
                         testing::Values(RetuneCase{3, calc::LadderForm::T, ESeries::E6},
                                         RetuneCase{5, calc::LadderForm::Pi, ESeries::E12},
                                         RetuneCase{7, calc::LadderForm::T, ESeries::E24},
                                         RetuneCase{9, calc::LadderForm::Pi, ESeries::E6}),
                         retuneRowName);

} // namespace
