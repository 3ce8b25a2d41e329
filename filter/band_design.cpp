// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/band_design.hpp"

#include "filter/checks.hpp"
#include "filter/input_ranges.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>

namespace filter {
namespace {

constexpr int kSteps = 256;
constexpr int kGoldenIterations = 40;
// A margin that rounds away from zero by no more than this still meets: each choice above puts
// one figure exactly on its requirement.
constexpr double kMarginSlackDb = 1e-7;

double lossDb(const LadderDesign& ladder, double frequencyMHz, const Losses& losses) {
    return -respond(ladder, frequencyMHz, losses).s21Db();
}

double returnLossAt(const LadderDesign& ladder, double frequencyMHz, const Losses& losses) {
    return respond(ladder, frequencyMHz, losses)
        .returnLossDb()
        .value_or(std::numeric_limits<double>::infinity());
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

FamilyCandidate evaluate(const BandRequirements& r, Family family, int order) {
    FamilyCandidate c;
    c.family = family;
    c.order = order;
    c.parts = familyPartCount(family, order);
    FamilySpec spec;
    spec.family = family;
    if (family == Family::Butterworth) {
        c.cutoffMHz =
            r.highMHz * std::pow(std::pow(10.0, r.returnLossDb / 10) - 1, 1.0 / (2.0 * order));
        c.design = designLadder(order, r.form, c.cutoffMHz, r.resistance, Arithmetic::Exact);
    } else {
        c.cutoffMHz = r.highMHz;
        c.rippleDb = rippleFromReturnLossDb(r.returnLossDb);
        spec.rippleDb = c.rippleDb;
        if (family == Family::Elliptic) {
            c.stopbandEdgeMHz = 2 * r.lowMHz;
            const double edge = c.stopbandEdgeMHz / c.cutoffMHz;
            // A band reaching nearly to its own second harmonic leaves no room for a Cauer
            // transition: no elliptic ladder of any order.
            c.stopbandMinimumDb = edge >= kPrototypeLimits.leastStopbandEdge
                                      ? cauerStopbandMinimumDb(order, c.rippleDb, edge)
                                      : 0.0;
            spec.stopbandEdgeMHz = c.stopbandEdgeMHz;
            try {
                c.design = designFamilyLadder(order, r.form, c.cutoffMHz, r.resistance, spec);
            } catch (const std::invalid_argument&) {
                // Too little stopband for a ladder with positive elements: this order cannot.
                c.secondMarginDb = c.thirdMarginDb = c.stopbandMinimumDb - r.harmonicDbc;
                c.secondHarmonicDbc = c.thirdHarmonicDbc = c.stopbandMinimumDb;
                c.worstReturnLossDb = r.returnLossDb;
                return c;
            }
        } else {
            c.design = designFamilyLadder(order, r.form, c.cutoffMHz, r.resistance, spec);
        }
    }
    const Losses lossless;
    const double carrier = lossDb(c.design, r.lowMHz, lossless);
    c.secondHarmonicDbc = lossDb(c.design, 2 * r.lowMHz, lossless) - carrier;
    c.thirdHarmonicDbc = lossDb(c.design, 3 * r.lowMHz, lossless) - carrier;
    c.worstReturnLossDb = worstReturnLossDb(c.design, r.lowMHz, r.highMHz)
                              .value_or(std::numeric_limits<double>::infinity());
    c.secondMarginDb = c.secondHarmonicDbc - r.harmonicDbc;
    c.thirdMarginDb = c.thirdHarmonicDbc - r.harmonicDbc;
    c.returnLossMarginDb = c.worstReturnLossDb - r.returnLossDb;
    c.meets = c.secondMarginDb >= -kMarginSlackDb && c.thirdMarginDb >= -kMarginSlackDb &&
              c.returnLossMarginDb >= -kMarginSlackDb;
    return c;
}

FamilyCandidate smallestOrder(const BandRequirements& r, Family family) {
    const int first = 3;
    const int step = family == Family::Butterworth ? 1 : 2;
    FamilyCandidate last;
    for (int order = first; order <= kPrototypeLimits.highestOrder; order += step) {
        last = evaluate(r, family, order);
        if (last.meets) {
            break;
        }
    }
    return last;
}

} // namespace

const BandPreset* findBandPreset(std::string_view name) {
    for (const BandPreset& preset : kBandPresets) {
        if (std::equal(name.begin(), name.end(), preset.name.begin(), preset.name.end(),
                       [](char a, char b) { return lower(a) == lower(b); })) {
            return &preset;
        }
    }
    return nullptr;
}

void requireBandRequirements(const BandRequirements& r) {
    requireInRange(Input::BandEdgeMHz, r.lowMHz, "the band's low edge");
    requireInRange(Input::BandEdgeMHz, r.highMHz, "the band's high edge");
    if (!(r.highMHz > r.lowMHz)) {
        throw std::invalid_argument("the band's high edge must lie above its low edge");
    }
    if (!(r.highMHz < 2 * r.lowMHz)) {
        throw std::invalid_argument("the band must end below twice its low edge, where its "
                                    "second harmonic would lie in the band");
    }
    requireInRange(Input::AttenuationDb, r.harmonicDbc, "the harmonic attenuation");
    requireInRange(Input::ReturnLossDb, r.returnLossDb, "the return loss");
    requireInRange(Input::ResistanceOhm, r.resistance, "the resistance");
}

BandComparison compareFamilies(const BandRequirements& r) {
    requireBandRequirements(r);
    BandComparison comparison{r, {}, std::nullopt};
    for (const Family family : {Family::Butterworth, Family::Chebyshev, Family::Elliptic}) {
        comparison.candidates.push_back(smallestOrder(r, family));
    }
    for (std::size_t k = 0; k < comparison.candidates.size(); ++k) {
        const FamilyCandidate& c = comparison.candidates[k];
        if (!c.meets) {
            continue;
        }
        const auto key = [](const FamilyCandidate& x) {
            return std::tuple(x.order, x.parts, static_cast<int>(x.family));
        };
        if (!comparison.recommended ||
            key(c) < key(comparison.candidates[*comparison.recommended])) {
            comparison.recommended = k;
        }
    }
    return comparison;
}

std::optional<double> worstReturnLossDb(const LadderDesign& ladder, double fromMHz, double toMHz,
                                        const Losses& losses) {
    std::vector<double> samples(kSteps + 1);
    const double step = (toMHz - fromMHz) / kSteps;
    for (int k = 0; k <= kSteps; ++k) {
        samples[static_cast<std::size_t>(k)] =
            returnLossAt(ladder, k == kSteps ? toMHz : fromMHz + k * step, losses);
    }
    double worst = *std::min_element(samples.begin(), samples.end());
    for (int k = 1; k < kSteps; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (!(samples[i] <= samples[i - 1] && samples[i] <= samples[i + 1])) {
            continue;
        }
        // Golden-section search for the dip between the neighbours.
        const double ratio = (std::sqrt(5.0) - 1) / 2;
        double a = fromMHz + (k - 1) * step;
        double b = fromMHz + (k + 1) * step;
        double x1 = b - ratio * (b - a);
        double x2 = a + ratio * (b - a);
        double y1 = returnLossAt(ladder, x1, losses);
        double y2 = returnLossAt(ladder, x2, losses);
        for (int n = 0; n < kGoldenIterations; ++n) {
            if (y1 < y2) {
                b = x2;
                x2 = x1;
                y2 = y1;
                x1 = b - ratio * (b - a);
                y1 = returnLossAt(ladder, x1, losses);
            } else {
                a = x1;
                x1 = x2;
                y1 = y2;
                x2 = a + ratio * (b - a);
                y2 = returnLossAt(ladder, x2, losses);
            }
        }
        worst = std::min({worst, y1, y2});
    }
    if (std::isinf(worst)) {
        return std::nullopt;
    }
    return worst;
}

std::optional<MatchShortfall> matchShortfall(const LadderDesign& ladder, double topMHz,
                                             double returnLossDb, const Losses& losses) {
    requireInRange(Input::OperatingMHz, topMHz, "the highest operating frequency");
    requireInRange(Input::ReturnLossDb, returnLossDb, "the return loss");
    const auto holds = [&](double f) { return returnLossAt(ladder, f, losses) >= returnLossDb; };
    double good = 0;
    double bad = -1;
    for (int k = 1; k <= kSteps * 2; ++k) {
        const double f = topMHz * k / (kSteps * 2);
        if (!holds(f)) {
            bad = f;
            break;
        }
        good = f;
    }
    if (bad < 0) {
        return std::nullopt;
    }
    for (int n = 0; n < 60 && bad - good > 1e-12 * bad; ++n) {
        const double middle = (good + bad) / 2;
        (holds(middle) ? good : bad) = middle;
    }
    const double limit = good > 0 ? good : bad;
    return MatchShortfall{limit, ladder.cutoffMHz * topMHz / limit,
                          ladder.family != Family::Butterworth && limit < ladder.cutoffMHz};
}

} // namespace filter
