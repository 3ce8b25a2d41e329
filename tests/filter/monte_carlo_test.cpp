// SPDX-License-Identifier: GPL-3.0-or-later
// Monte Carlo runs: what a seed names is fixed (figures written down once, which the gcc and the
// clang builds must both give again), parts stay within their tolerances, no tolerance gives
// bands that are the nominal curve, the yield's estimates scatter as the binomial standard error
// says, and requests out of range are refused before any trial.

#include "filter/monte_carlo.hpp"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>

namespace {

using filter::AnalysisRequest;
using filter::MonteCarloRequest;

// A 7.1 MHz transmitter behind an order-7 ladder cut off at 10 MHz, 50 ohm, E12 capacitors and
// T-50-2 cores, on a short sweep.
AnalysisRequest fortyMetres() {
    AnalysisRequest request;
    request.order = 7;
    request.cutoffMHz = 10;
    request.resistance = 50;
    request.arithmetic = filter::Arithmetic::Exact;
    request.build.capacitorSeries = filter::ESeries::E12;
    request.operatingMHz = 7.1;
    request.powerW = 100;
    request.winding = filter::CoreRequest{filter::findCore("T50-2"), 2};
    request.sweep = filter::Sweep{1, 100, 21};
    return request;
}

MonteCarloRequest withSpec(int trials, std::uint64_t seed) {
    MonteCarloRequest run;
    run.trials = trials;
    run.seed = seed;
    run.spec.secondHarmonicDb = 20;
    run.spec.returnLossDb = 13.5;
    run.keepTrials = true;
    return run;
}

TEST(MonteCarlo, ASeedNamesTheSameTrialsInEveryBuild) {
    const AnalysisRequest request = fortyMetres();
    const filter::Analysis analysis = filter::analyse(request);
    const filter::MonteCarlo run = filter::runMonteCarlo(analysis, request, withSpec(200, 2026));
    ASSERT_EQ(run.records.size(), 200u);
    // Written down from a first run (gcc 12, x86-64). The parts are exact: specified draws and
    // specified arithmetic; the counts and the median come from the network's arithmetic and the
    // C library's functions.
    const std::vector<double> first{
        0x1.b0a801585cc0ap-22, 0x1.94de1e148a744p-32, 0x1.821f737c89d8ep-20, 0x1.7ca67a53b4cd1p-31,
        0x1.7fcff1e596af3p-20, 0x1.b1ecbc9d316dap-32, 0x1.b06096276a7f2p-22};
    EXPECT_EQ(run.records[0].values, first);
    ASSERT_TRUE(run.yield);
    EXPECT_EQ(run.yield->passed, 92u);
    ASSERT_EQ(run.limitYields.size(), 2u);
    EXPECT_EQ(run.limitYields[0].estimate.passed, 186u); // 2 f0 at least 20 dB
    EXPECT_EQ(run.limitYields[1].estimate.passed, 103u); // return loss at least 13.5 dB
    EXPECT_NEAR(run.worstReturnLossDb->median, 13.554299241562862, 1e-9);

    const filter::MonteCarlo again = filter::runMonteCarlo(analysis, request, withSpec(200, 2026));
    for (std::size_t t = 0; t < run.records.size(); ++t) {
        EXPECT_EQ(run.records[t].values, again.records[t].values);
        EXPECT_EQ(run.records[t].passed, again.records[t].passed);
    }
    const filter::MonteCarlo other = filter::runMonteCarlo(analysis, request, withSpec(200, 2027));
    EXPECT_NE(run.records[0].values, other.records[0].values);
}

// A front end with one thread takes the trials a few at a time: however they are split, the
// seed's trials and every figure are those of the run in one go.
TEST(MonteCarlo, ARunInStepsIsTheRunInOneGo) {
    const AnalysisRequest request = fortyMetres();
    const filter::Analysis analysis = filter::analyse(request);
    const filter::MonteCarlo whole = filter::runMonteCarlo(analysis, request, withSpec(200, 2026));
    for (const int chunk : {1, 7, 200, 1000}) {
        filter::MonteCarloRun run(analysis, request, withSpec(200, 2026));
        int steps = 0;
        int finishing = 0; // the steps after the last trial: bands, then each figure's moves
        while (!run.step(chunk)) {
            ++steps;
            EXPECT_EQ(run.trialsDone(), std::min(steps * chunk, 200));
            finishing += steps * chunk >= 200 ? 1 : 0;
        }
        EXPECT_EQ(run.trialsDone(), 200);
        // The step of the last trial, then one a piece: the two bands (21 points, one piece
        // each), the spreads and yields, the half-power frequency's moves, the match's and
        // 2 … 5 f0's; the last piece's step says done.
        EXPECT_EQ(finishing, 1 + (2 + 1 + 2 + 4) - 1) << chunk;
        const filter::MonteCarlo stepped = run.finish();
        ASSERT_EQ(stepped.records.size(), whole.records.size());
        for (std::size_t t = 0; t < whole.records.size(); ++t) {
            EXPECT_EQ(stepped.records[t].values, whole.records[t].values) << chunk;
        }
        EXPECT_EQ(stepped.yield->passed, whole.yield->passed) << chunk;
        EXPECT_EQ(stepped.s21Db.p5, whole.s21Db.p5) << chunk;
        EXPECT_EQ(stepped.returnLossDb.p95, whole.returnLossDb.p95) << chunk;
        EXPECT_EQ(stepped.sensitivities[0].worstReturnLossDb,
                  whole.sensitivities[0].worstReturnLossDb)
            << chunk;
    }
    // A request out of range is refused when the run is made, before any trial.
    MonteCarloRequest tooMany = withSpec(0, 1);
    EXPECT_THROW(filter::MonteCarloRun(analysis, request, tooMany), std::invalid_argument);
}

TEST(MonteCarlo, PartsStayWithinTheirTolerancesAndDefaultsFollowSeriesAndCore) {
    const AnalysisRequest request = fortyMetres();
    const filter::Analysis analysis = filter::analyse(request);
    for (const filter::Spread spread : {filter::Spread::Uniform, filter::Spread::Gaussian}) {
        MonteCarloRequest asked = withSpec(100, 7);
        asked.tolerances.spread = spread;
        const filter::MonteCarlo run = filter::runMonteCarlo(analysis, request, asked);
        // E12 capacitors ±10 % (IEC 60063), mix 2 cores ±8 % (Micrometals).
        EXPECT_EQ(run.capacitorTolerance, 0.10);
        EXPECT_EQ(run.inductorTolerance, 0.08);
        double widest = 0;
        for (const filter::TrialRecord& record : run.records) {
            for (std::size_t k = 0; k < record.values.size(); ++k) {
                const filter::LadderElement& element = analysis.analysed().elements[k];
                const double t = element.kind == filter::ElementKind::Capacitor ? 0.10 : 0.08;
                const double relative = record.values[k] / element.value - 1;
                EXPECT_LE(std::fabs(relative), t * (1 + 1e-12));
                widest = std::max(widest, std::fabs(relative) / t);
            }
        }
        // 700 draws: uniform ones reach the edges, Gaussian ones (σ = t/3) stay mostly inside.
        if (spread == filter::Spread::Uniform) {
            EXPECT_GT(widest, 0.99);
        } else {
            EXPECT_GT(widest, 0.6);
        }
    }
}

TEST(MonteCarlo, WithoutToleranceEveryBandIsTheNominalCurve) {
    const AnalysisRequest request = fortyMetres();
    const filter::Analysis analysis = filter::analyse(request);
    MonteCarloRequest asked = withSpec(10, 1);
    asked.tolerances.capacitor = 0;
    asked.tolerances.inductor = 0;
    const filter::MonteCarlo run = filter::runMonteCarlo(analysis, request, asked);
    ASSERT_EQ(run.s21Db.median.size(), analysis.response.size());
    for (std::size_t i = 0; i < analysis.response.size(); ++i) {
        const double nominal = analysis.response[i].s21Db();
        EXPECT_EQ(run.s21Db.lowest[i], nominal);
        EXPECT_EQ(run.s21Db.highest[i], nominal);
        EXPECT_EQ(run.returnLossDb.p5[i], *analysis.response[i].returnLossDb());
    }
    EXPECT_EQ(run.halfPowerMHz->lowest, *analysis.halfPowerMHz);
    EXPECT_EQ(run.harmonicAttenuationDb[1].highest, analysis.harmonics[1].attenuationDb);
    EXPECT_EQ(run.yield->share, run.nominalMeetsSpec ? 1.0 : 0.0);
}

// The spread of independent estimates of one yield is the binomial standard error √(p(1−p)/N):
// sixteen seeds at each N, their sample standard deviation against it. The deviation of sixteen
// estimates lies within ±45 % of the true one with probability above 0.999 (chi-square with 15
// degrees of freedom), and the seeds are fixed, so the test does not flicker.
TEST(MonteCarlo, YieldEstimatesScatterAsTheirStandardError) {
    AnalysisRequest request = fortyMetres();
    request.order = 5;
    request.sweep = filter::Sweep{1, 100, 2};
    const filter::Analysis analysis = filter::analyse(request);
    constexpr int kSeeds = 16;
    double pooled = 0;
    for (const int trials : {25, 100, 400}) {
        std::vector<double> shares;
        for (int seed = 0; seed < kSeeds; ++seed) {
            MonteCarloRequest asked;
            asked.trials = trials;
            asked.seed = static_cast<std::uint64_t>(1000 * trials + seed);
            asked.spec.returnLossDb = 13;
            shares.push_back(filter::runMonteCarlo(analysis, request, asked).yield->share);
        }
        double mean = 0;
        for (const double share : shares) {
            mean += share / kSeeds;
        }
        double variance = 0;
        for (const double share : shares) {
            variance += (share - mean) * (share - mean) / (kSeeds - 1);
        }
        ASSERT_GT(mean, 0.2);
        ASSERT_LT(mean, 0.8);
        const double standardError = std::sqrt(mean * (1 - mean) / trials);
        EXPECT_GT(std::sqrt(variance), 0.55 * standardError) << trials;
        EXPECT_LT(std::sqrt(variance), 1.45 * standardError) << trials;
        // Each N's pooled mean (16·N trials) agrees with the previous one within four of the
        // previous one's standard errors: the estimates converge.
        if (pooled > 0) {
            EXPECT_NEAR(mean, pooled, 4 * std::sqrt(pooled * (1 - pooled) / (kSeeds * trials / 4)));
        }
        pooled = mean;
    }
}

struct Refusal {
    const char* what;
    void (*change)(AnalysisRequest&, MonteCarloRequest&);
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
    *os << refusal.what;
}

class MonteCarloRefuses : public testing::TestWithParam<Refusal> {};

TEST_P(MonteCarloRefuses, BeforeAnyTrial) {
    AnalysisRequest request = fortyMetres();
    MonteCarloRequest asked = withSpec(100, 1);
    GetParam().change(request, asked);
    const filter::Analysis analysis = filter::analyse(request);
    int trialsRun = 0;
    EXPECT_THROW(filter::runMonteCarlo(analysis, request, asked,
                                       [&](int) {
                                           ++trialsRun;
                                           return true;
                                       }),
                 std::invalid_argument);
    EXPECT_EQ(trialsRun, 0);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, MonteCarloRefuses,
    testing::Values(
        Refusal{"negative tolerance",
                [](AnalysisRequest&, MonteCarloRequest& m) { m.tolerances.capacitor = -0.01; }},
        Refusal{"tolerance above 50 %",
                [](AnalysisRequest&, MonteCarloRequest& m) { m.tolerances.inductor = 0.6; }},
        Refusal{"tolerance NaN",
                [](AnalysisRequest&, MonteCarloRequest& m) { m.tolerances.inductor = kNaN; }},
        Refusal{"no trials", [](AnalysisRequest&, MonteCarloRequest& m) { m.trials = 0; }},
        Refusal{"a billion trials",
                [](AnalysisRequest&, MonteCarloRequest& m) { m.trials = 1000000000; }},
        Refusal{"trials times points",
                [](AnalysisRequest& r, MonteCarloRequest& m) {
                    m.trials = 1000;
                    r.sweep = filter::Sweep{1, 100, 100001};
                }},
        Refusal{"a limit of 300 dB",
                [](AnalysisRequest&, MonteCarloRequest& m) { m.spec.thirdHarmonicDb = 300; }},
        Refusal{"a spec without operating frequency", [](AnalysisRequest& r, MonteCarloRequest&) {
                    r.operatingMHz.reset();
                    r.powerW.reset();
                }}));

TEST(MonteCarlo, ACancelledRunStops) {
    const AnalysisRequest request = fortyMetres();
    const filter::Analysis analysis = filter::analyse(request);
    int calls = 0;
    EXPECT_THROW(filter::runMonteCarlo(analysis, request, withSpec(100, 1),
                                       [&](int done) {
                                           ++calls;
                                           return done < 3;
                                       }),
                 filter::MonteCarloCancelled);
    EXPECT_EQ(calls, 3);
}

TEST(MonteCarlo, RankingPutsTheLargestMoveFirst) {
    std::vector<filter::PartSensitivity> parts{{"L1", 0.1, std::nullopt, {}},
                                               {"C2", -0.4, std::nullopt, {}},
                                               {"L3", std::nullopt, std::nullopt, {}},
                                               {"C4", 0.4, std::nullopt, {}}};
    const auto order = filter::rankSensitivities(
        parts, [](const filter::PartSensitivity& p) { return p.halfPowerMHz; });
    EXPECT_EQ(order, (std::vector<std::size_t>{1, 3, 0, 2}));
}

} // namespace
