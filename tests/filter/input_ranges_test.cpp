// SPDX-License-Identifier: GPL-3.0-or-later
// The engine against hostile numbers: every number of an analysis request refuses the values a
// hostile user types (subnormals, zeros of either sign, NaN, infinities, the largest doubles, the
// doubles just outside each range), and every corner of the accepted ranges gives finite figures.
#include "filter/analysis.hpp"
#include "filter/input_ranges.hpp"

#include <climits>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using filter::AnalysisRequest;
using filter::Input;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

AnalysisRequest plainRequest() {
    AnalysisRequest request;
    request.order = 5;
    request.cutoffMHz = 7.1;
    request.resistance = 50;
    request.operatingMHz = 7.1;
    request.powerW = 100;
    request.sweep = filter::Sweep{1, 100, 11};
    return request;
}

struct NumberOfARequest {
    const char* name;
    Input input;
    void (*set)(AnalysisRequest&, double);
};

// clang-format off
const NumberOfARequest kNumbers[] = {
    {"Cutoff",     Input::CutoffMHz,     [](AnalysisRequest& r, double v) { r.cutoffMHz = v; }},
    {"Resistance", Input::ResistanceOhm, [](AnalysisRequest& r, double v) { r.resistance = v; }},
    {"SweepStart", Input::SweepMHz,      [](AnalysisRequest& r, double v) { r.sweep = filter::Sweep{v, 1e7, 11}; }},
    {"SweepEnd",   Input::SweepMHz,      [](AnalysisRequest& r, double v) { r.sweep = filter::Sweep{1e-3, v, 11}; }},
    {"Operating",  Input::OperatingMHz,  [](AnalysisRequest& r, double v) { r.operatingMHz = v; }},
    {"Power",      Input::PowerW,        [](AnalysisRequest& r, double v) { r.powerW = v; }},
    {"InductorQ",  Input::Quality,       [](AnalysisRequest& r, double v) { r.losses.inductorQ = v; }},
    {"CapacitorQ", Input::Quality,       [](AnalysisRequest& r, double v) { r.losses.capacitorQ = v; }},
};
// clang-format on

struct HostileValue {
    const char* name;
    double value;
};

// Outside every range of the table (a Q of 0 alone means lossless, so no zero is here).
const HostileValue kHostile[] = {
    {"SmallestSubnormal", 4.9e-324},
    {"Subnormal", 1e-310},
    {"Tiny", 1e-300},
    {"Negative", -5},
    {"NotANumber", std::nan("")},
    {"Infinity", kInfinity},
    {"MinusInfinity", -kInfinity},
    {"Huge", 1e308},
    {"Largest", std::numeric_limits<double>::max()},
};

struct RefusalCase {
    std::string name;
    const NumberOfARequest* number;
    double value;
};

std::vector<RefusalCase> refusals() {
    std::vector<RefusalCase> cases;
    for (const NumberOfARequest& number : kNumbers) {
        const filter::InputRange& range = filter::inputRange(number.input);
        for (const HostileValue& hostile : kHostile) {
            cases.push_back({std::string(number.name) + hostile.name, &number, hostile.value});
        }
        cases.push_back({std::string(number.name) + "JustBelow", &number,
                         std::nextafter(range.least, -kInfinity)});
        cases.push_back({std::string(number.name) + "JustAbove", &number,
                         std::nextafter(range.greatest, kInfinity)});
    }
    return cases;
}

class RefusedNumber : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedNumber, ThrowsInvalidArgumentBeforeAnyFigure) {
    const RefusalCase& c = GetParam();
    AnalysisRequest request = plainRequest();
    c.number->set(request, c.value);
    EXPECT_THROW(filter::analyse(request), std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(Hostile, RefusedNumber, testing::ValuesIn(refusals()),
                         [](const auto& row) { return row.param.name; });

TEST(RefusedNumber, SweepPointsOutsideTheirRange) {
    for (const int points : {INT_MIN, -1, 0, 1, 100002, INT_MAX}) {
        AnalysisRequest request = plainRequest();
        request.sweep->points = points;
        EXPECT_THROW(filter::analyse(request), std::invalid_argument) << points;
    }
    AnalysisRequest backwards = plainRequest();
    backwards.sweep = filter::Sweep{100, 1, 11};
    EXPECT_THROW(filter::analyse(backwards), std::invalid_argument);
}

TEST(RefusedNumber, FrequencyOfAResponseAndHarmonicsOutsideTheirRanges) {
    const filter::LadderDesign ladder = filter::designLadder(5, calc::LadderForm::T, 7.1, 50);
    // A response may be asked at any frequency from 0 up, tiny ones included.
    for (const HostileValue& hostile : kHostile) {
        if (!filter::inputRange(Input::ResponseMHz).contains(hostile.value)) {
            EXPECT_THROW(filter::respond(ladder, hostile.value), std::invalid_argument)
                << hostile.name;
        }
    }
    EXPECT_THROW(filter::respond(ladder, -0.5), std::invalid_argument);
    EXPECT_THROW(filter::respond(ladder, std::nextafter(1e7, kInfinity)), std::invalid_argument);
    for (const int highest : {INT_MIN, 1, 6, INT_MAX}) {
        EXPECT_THROW(filter::harmonicAttenuation(ladder, 7.1, {}, highest), std::invalid_argument)
            << highest;
    }
}

bool finite(std::complex<double> z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// Every figure an analysis gives, present and finite.
void expectEveryFigureFinite(const filter::Analysis& analysis) {
    for (const filter::LadderElement& element : analysis.analysed().elements) {
        EXPECT_TRUE(std::isnormal(element.value) && element.value > 0) << element.name;
    }
    ASSERT_TRUE(analysis.halfPowerMHz.has_value());
    EXPECT_TRUE(std::isfinite(*analysis.halfPowerMHz) && *analysis.halfPowerMHz > 0);
    for (const filter::ResponsePoint& point : analysis.response) {
        const double f = point.frequencyMHz;
        EXPECT_TRUE(finite(point.s21) && finite(point.s11) && finite(point.inputImpedance)) << f;
        EXPECT_TRUE(std::isfinite(point.groupDelayNs) && point.acceptedPower > 0) << f;
        EXPECT_TRUE(std::isfinite(point.s21Db()) && std::isfinite(point.s21Degrees())) << f;
        // A reflection that vanishes exactly (far below the cutoff, where it is rounding) has no
        // decibels, and says so; any other is a finite figure.
        EXPECT_TRUE(!point.s11Db() || std::isfinite(*point.s11Db())) << f;
        EXPECT_TRUE(std::isfinite(point.vswr())) << f;
    }
    for (const filter::HarmonicAttenuation& harmonic : analysis.harmonics) {
        EXPECT_TRUE(std::isfinite(harmonic.attenuationDb)) << harmonic.multiple;
    }
    ASSERT_TRUE(analysis.passband.has_value());
    const filter::PassbandMatch& match = *analysis.passband;
    // No decibels only where no reflection is left in the whole band: then the worst is the
    // through line at 0 Hz.
    EXPECT_TRUE(match.worstReturnLossDb ? std::isfinite(*match.worstReturnLossDb)
                                        : match.atMHz == 0 && match.worstVswr == 1);
    EXPECT_TRUE(std::isfinite(match.worstVswr));
    for (const filter::PartRating& rating : analysis.ratings) {
        for (const filter::ElementStress& stress : {rating.worst, rating.atOperating}) {
            EXPECT_TRUE(std::isfinite(stress.vRms) && std::isfinite(stress.vPeak) &&
                        std::isfinite(stress.iRms))
                << rating.name;
        }
    }
}

double least(Input input) {
    return filter::inputRange(input).least;
}

double greatest(Input input) {
    return filter::inputRange(input).greatest;
}

struct Corner {
    std::string name;
    AnalysisRequest request;
};

// The corners of the accepted ranges: both ends of the cutoff, the termination, the order, the
// losses and the operating conditions, each over the widest sweep, with and without parts that
// move away from the design (E6 pairs and re-tuned inductors).
std::vector<Corner> corners() {
    std::vector<Corner> found;
    const auto ends = [](Input input) { return std::vector{least(input), greatest(input)}; };
    for (const double cutoff : ends(Input::CutoffMHz)) {
        for (const double resistance : ends(Input::ResistanceOhm)) {
            for (const int order : {calc::kLowestOrder, calc::kHighestOrder}) {
                for (const double q : {0.0, least(Input::Quality), greatest(Input::Quality)}) {
                    for (const bool high : {false, true}) {
                        for (const bool built : {false, true}) {
                            AnalysisRequest request;
                            request.order = order;
                            request.form = high ? calc::LadderForm::Pi : calc::LadderForm::T;
                            request.cutoffMHz = cutoff;
                            request.resistance = resistance;
                            request.losses = {q, q};
                            request.operatingMHz =
                                high ? greatest(Input::OperatingMHz) : least(Input::OperatingMHz);
                            request.powerW = high ? greatest(Input::PowerW) : least(Input::PowerW);
                            request.sweep = filter::Sweep{least(Input::SweepMHz),
                                                          greatest(Input::SweepMHz), 101};
                            if (built) {
                                request.build.capacitorSeries = filter::ESeries::E6;
                                request.build.parallelPairs = true;
                                request.build.retuneInductors = true;
                            }
                            found.push_back(
                                {"F" + std::to_string(static_cast<int>(std::log10(cutoff))) + "R" +
                                     std::to_string(static_cast<int>(std::log10(resistance))) +
                                     "N" + std::to_string(order) +
                                     (q == 0
                                          ? std::string("Lossless")
                                          : "Q" + std::to_string(static_cast<int>(std::log10(q)))) +
                                     (high ? "High" : "Low") + (built ? "Built" : ""),
                                 request});
                        }
                    }
                }
            }
        }
    }
    return found;
}

// Found by the fuzzer: a third-order ladder at 1 THz seen up to 1 kHz reflects nothing the
// doubles can hold (its reflection, about 1e-27, cancels to zero in the rounding). Its worst
// return loss has no decibels, and says so, rather than showing a floor or infinity; the worst is
// the through line at 0 Hz.
TEST(PassbandMatch, ABandWithNoReflectionLeftHasNoReturnLoss) {
    const filter::LadderDesign ladder = filter::designLadder(
        3, calc::LadderForm::T, greatest(Input::CutoffMHz), greatest(Input::ResistanceOhm));
    const filter::PassbandMatch match = filter::passbandMatch(ladder, least(Input::OperatingMHz));
    EXPECT_EQ(match.worstReturnLossDb, std::nullopt);
    EXPECT_EQ(match.atMHz, 0.0);
    EXPECT_EQ(match.worstVswr, 1.0);
}

class AcceptedCorner : public testing::TestWithParam<Corner> {};

TEST_P(AcceptedCorner, GivesEveryFigureFinite) {
    expectEveryFigureFinite(filter::analyse(GetParam().request));
}

INSTANTIATE_TEST_SUITE_P(Ranges, AcceptedCorner, testing::ValuesIn(corners()),
                         [](const auto& row) { return row.param.name; });

} // namespace
