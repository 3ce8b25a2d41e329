// SPDX-License-Identifier: GPL-3.0-or-later
// Ladders wound on toroids: the whole turns' inductance is the part every figure describes, the
// smallest core of a mix is the smallest that takes every winding, the warnings come where they
// should, and the re-tune over whole turns does no worse than rounding the continuous re-tune.

#include "filter/analysis.hpp"
#include "filter/prototype.hpp"
#include "filter/retune.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using filter::AnalysisRequest;
using filter::CoreRequest;
using filter::WindingWarning;

// The builder's example: 7.1 MHz, 50 ohm, 100 W, order 7 with E12 capacitors.
AnalysisRequest fortyMetres() {
    AnalysisRequest request;
    request.order = 7;
    request.cutoffMHz = 10;
    request.resistance = 50;
    request.arithmetic = filter::Arithmetic::Exact;
    request.build.capacitorSeries = filter::ESeries::E12;
    request.operatingMHz = 7.1;
    request.powerW = 100;
    return request;
}

CoreRequest named(const char* name) {
    return CoreRequest{filter::findCore(name), 2};
}

TEST(WoundLadder, TheWholeTurnsAreThePartsAsBuilt) {
    AnalysisRequest request = fortyMetres();
    request.winding = named("T50-2");
    const filter::Analysis analysis = filter::analyse(request);
    ASSERT_TRUE(analysis.wound);
    ASSERT_EQ(analysis.wound->inductors.size(), 4u);
    for (const filter::WoundInductor& inductor : analysis.wound->inductors) {
        const filter::LadderElement& built = analysis.analysed().elements[inductor.element];
        // L = AL N^2 / 10^4 µH with AL = 49 (T-50-2), the data sheets' definition of AL.
        const double microhenry = 49.0 * inductor.plan.turns * inductor.plan.turns / 1e4;
        EXPECT_NEAR(built.value * 1e6, microhenry, 1e-12 * microhenry) << inductor.name;
        // Whole turns nearest the designed value: no other count comes nearer.
        const double exact = 100 * std::sqrt(inductor.targetMicrohenry / 49.0);
        EXPECT_LE(std::fabs(exact - inductor.plan.turns), 0.5) << inductor.name;
        EXPECT_EQ(analysis.built->parts[inductor.element].builtValue, built.value);
        ASSERT_TRUE(inductor.rmsCurrentAmpere);
        // The rating of the wound part chose the wire.
        EXPECT_DOUBLE_EQ(*inductor.rmsCurrentAmpere, analysis.ratings[inductor.element].worst.iRms);
    }
    // The harmonics are those of the wound ladder, not of the design.
    const auto harmonics = filter::harmonicAttenuation(analysis.analysed(), 7.1);
    EXPECT_EQ(analysis.harmonics[0].attenuationDb, harmonics[0].attenuationDb);
    EXPECT_TRUE(analysis.wound->warnings.empty());
}

TEST(WoundLadder, TheSmallestCoreIsTheSmallestThatTakesEveryWinding) {
    for (const int mix : {2, 6}) {
        AnalysisRequest request = fortyMetres();
        request.operatingMHz = 14.2; // within both mixes' ranges
        request.cutoffMHz = 20;
        request.powerW = 400;
        request.winding = CoreRequest{std::nullopt, mix};
        const filter::Analysis chosen = filter::analyse(request);
        ASSERT_TRUE(chosen.wound);
        EXPECT_TRUE(chosen.wound->chosenBySize);
        for (const filter::WoundInductor& inductor : chosen.wound->inductors) {
            EXPECT_TRUE(inductor.plan.fitsSingleLayer()) << inductor.name;
        }
        for (const filter::ToroidCore& smaller : filter::coresOfMix(mix)) {
            if (smaller.outerDiameterMm >= chosen.wound->core.outerDiameterMm) {
                break;
            }
            request.winding = CoreRequest{smaller, mix};
            const filter::Analysis onSmaller = filter::analyse(request);
            EXPECT_TRUE(onSmaller.wound->has(WindingWarning::NotOneLayer))
                << filter::coreName(smaller);
        }
    }
}

TEST(WoundLadder, WarnsWhereTheCoreOrThePowerDoNotSuit) {
    AnalysisRequest request = fortyMetres();
    request.operatingMHz = 40; // above mix 2's 30 MHz
    request.cutoffMHz = 50;
    request.winding = named("T68-2");
    EXPECT_TRUE(filter::analyse(request).wound->has(WindingWarning::OutsideMixRange));

    request = fortyMetres();
    request.powerW = 100000; // 45 A: more than AWG 10 carries by the 700 cmil/A rule
    request.winding = CoreRequest{std::nullopt, 2};
    EXPECT_TRUE(filter::analyse(request).wound->has(WindingWarning::WireTooThin));

    // 10 kohm at 1.5 MHz: millihenries, hundreds of turns, more than one layer on any core.
    request = fortyMetres();
    request.resistance = 10000;
    request.cutoffMHz = 1.5;
    request.operatingMHz = 1;
    request.winding = CoreRequest{std::nullopt, 2};
    const filter::Analysis large = filter::analyse(request);
    EXPECT_TRUE(large.wound->has(WindingWarning::NoCoreFits));
    EXPECT_TRUE(large.wound->has(WindingWarning::OutsideMixRange)); // mix 2 starts at 2 MHz
    EXPECT_EQ(large.wound->core.size, filter::coresOfMix(2).back().size);

    request = fortyMetres();
    request.powerW.reset();
    request.winding = named("T50-2");
    const filter::Analysis unpowered = filter::analyse(request);
    EXPECT_TRUE(unpowered.wound->has(WindingWarning::NoCurrent));
    EXPECT_FALSE(unpowered.wound->inductors[0].rmsCurrentAmpere);
}

TEST(WoundLadder, RefusesAMixWithoutCoresAndAnInductorSeries) {
    AnalysisRequest request = fortyMetres();
    request.winding = CoreRequest{std::nullopt, 3};
    EXPECT_THROW(filter::analyse(request), std::invalid_argument);
    request.winding = named("T50-2");
    request.build.inductorSeries = filter::ESeries::E12;
    EXPECT_THROW(filter::analyse(request), std::invalid_argument);
}

TEST(WoundLadder, WholeTurnsRetunedDoNoWorseThanTheRoundedContinuousRetune) {
    AnalysisRequest request = fortyMetres();
    request.build.retuneInductors = true;
    const filter::Analysis continuous = filter::analyse(request);
    request.winding = named("T37-2");
    const filter::Analysis wound = filter::analyse(request);
    // The continuous re-tune's values, each rounded to whole turns on the same core.
    filter::LadderDesign rounded = continuous.analysed();
    for (filter::LadderElement& element : rounded.elements) {
        if (element.kind == filter::ElementKind::Inductor) {
            const int turns = filter::turnsFor(element.value * 1e6, 40.0);
            element.value = filter::inductanceOf(turns, 40.0) * 1e-6;
        }
    }
    const double byTurns = filter::detail::retuneMeasure(wound.design, wound.analysed());
    const double byRounding = filter::detail::retuneMeasure(wound.design, rounded);
    EXPECT_LE(byTurns, byRounding);
    for (const filter::WoundInductor& inductor : wound.wound->inductors) {
        EXPECT_TRUE(wound.built->parts[inductor.element].retuned);
    }
}

TEST(WoundLadder, TrapInductorsAreWoundToo) {
    const filter::Prototype prototype =
        filter::cauerPrototype(7, 0.1, 1.5, filter::PrototypeForm::T);
    const filter::LadderDesign design = filter::scalePrototype(prototype, 10, 50);
    AnalysisRequest request = fortyMetres();
    request.winding = CoreRequest{std::nullopt, 2};
    const filter::Analysis analysis = filter::analyse(design, request);
    std::size_t inductors = 0;
    for (const filter::LadderElement& element : design.elements) {
        inductors += element.kind == filter::ElementKind::Inductor ? 1 : 0;
    }
    ASSERT_EQ(analysis.wound->inductors.size(), inductors);
    EXPECT_EQ(inductors, 7u); // four in the line, three in the traps
    for (const filter::WoundInductor& inductor : analysis.wound->inductors) {
        const double al = analysis.wound->core.alMicrohenryPer100Turns;
        EXPECT_DOUBLE_EQ(analysis.analysed().elements[inductor.element].value * 1e6,
                         al * inductor.plan.turns * inductor.plan.turns / 1e4);
    }
}

} // namespace
