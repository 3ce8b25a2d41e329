// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/analysis.hpp"

#include <gtest/gtest.h>

namespace {

filter::AnalysisRequest request5T() {
    filter::AnalysisRequest request;
    request.order = 5;
    request.form = calc::LadderForm::T;
    request.cutoffMHz = 30;
    request.resistance = 50;
    return request;
}

TEST(Analyse, WithoutOptionsTheDesignOverTwoDecadesAroundTheCutoff) {
    const filter::Analysis analysis = filter::analyse(request5T());
    EXPECT_EQ(analysis.design.elements.size(), 5u);
    EXPECT_FALSE(analysis.built);
    EXPECT_EQ(&analysis.analysed(), &analysis.design);
    ASSERT_EQ(analysis.response.size(), 201u);
    EXPECT_EQ(analysis.response.front().frequencyMHz, 3.0);
    EXPECT_EQ(analysis.response.back().frequencyMHz, 300.0);
    EXPECT_NEAR(analysis.halfPowerMHz.value(), 30 * 6.28 / (2 * 3.141592653589793), 1e-3);
    EXPECT_TRUE(analysis.harmonics.empty());
    EXPECT_FALSE(analysis.passband);
    EXPECT_TRUE(analysis.ratings.empty());
}

// Every figure describes the built ladder, with its losses, when parts are snapped.
TEST(Analyse, EveryFigureDescribesTheBuiltLadder) {
    filter::AnalysisRequest request = request5T();
    request.build.capacitorSeries = filter::ESeries::E6;
    request.losses = {60, 500};
    request.operatingMHz = 21;
    request.powerW = 100;
    request.sweep = filter::Sweep{1, 100, 11};
    const filter::Analysis analysis = filter::analyse(request);

    ASSERT_TRUE(analysis.built);
    const filter::LadderDesign& built = analysis.built->ladder;
    EXPECT_EQ(&analysis.analysed(), &built);
    EXPECT_EQ(analysis.halfPowerMHz, filter::halfPowerFrequencyMHz(built, request.losses));
    ASSERT_EQ(analysis.response.size(), 11u);
    EXPECT_EQ(analysis.response[5].s21,
              filter::respond(built, analysis.response[5].frequencyMHz, request.losses).s21);
    ASSERT_EQ(analysis.harmonics.size(), 4u);
    EXPECT_EQ(analysis.harmonics[0].attenuationDb,
              -filter::respond(built, 42, request.losses).s21Db());
    ASSERT_TRUE(analysis.passband);
    EXPECT_EQ(analysis.passband->worstReturnLossDb,
              filter::passbandMatch(built, 21, request.losses).worstReturnLossDb);
    ASSERT_EQ(analysis.ratings.size(), 5u);
    EXPECT_EQ(analysis.ratings[2].worst.iRms,
              filter::rateParts(built, 100, 21, request.losses)[2].worst.iRms);
}

TEST(Analyse, RatingsNeedAnOperatingFrequency) {
    filter::AnalysisRequest request = request5T();
    request.powerW = 100;
    EXPECT_TRUE(filter::analyse(request).ratings.empty());
}

} // namespace
