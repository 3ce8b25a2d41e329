// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/analysis.hpp"

#include "filter/input_ranges.hpp"

#include <stdexcept>

namespace filter {
namespace {

// What a response shows when no sweep is asked for: two decades around the cutoff.
Sweep defaultSweep(double cutoffMHz) {
    return {cutoffMHz / 10, cutoffMHz * 10, 201};
}

void requireSweep(const Sweep& sweep) {
    requireInRange(Input::SweepMHz, sweep.fromMHz, "the sweep's start");
    requireInRange(Input::SweepMHz, sweep.toMHz, "the sweep's end");
    if (!(sweep.toMHz > sweep.fromMHz)) {
        throw std::invalid_argument("the sweep must end above its start");
    }
    requireInRange(Input::SweepPoints, sweep.points, "the number of sweep points");
}

// Every number of a request is checked before any work, so that a refusal costs nothing.
void requireRanges(const AnalysisRequest& request) {
    if (request.sweep) {
        requireSweep(*request.sweep);
    }
    if (request.operatingMHz) {
        requireInRange(Input::OperatingMHz, *request.operatingMHz, "the operating frequency");
    }
    if (request.powerW) {
        requireInRange(Input::PowerW, *request.powerW, "the power");
    }
    // A Q of 0 means lossless.
    if (request.losses.inductorQ != 0) {
        requireInRange(Input::Quality, request.losses.inductorQ, "the Q of the inductors");
    }
    if (request.losses.capacitorQ != 0) {
        requireInRange(Input::Quality, request.losses.capacitorQ, "the Q of the capacitors");
    }
}

// The two physical parts of each pair, from the pair's rating: the current splits as the
// capacitances do, and the heat as the square of the share over each part's own capacitance.
std::vector<PartRating> ratePairParts(const Analysis& analysis) {
    std::vector<PartRating> parts;
    if (!analysis.built) {
        return parts;
    }
    for (std::size_t k = 0; k < analysis.built->parts.size() && k < analysis.ratings.size(); ++k) {
        const std::optional<ParallelPair>& pair = analysis.built->parts[k].pair;
        if (!pair) {
            continue;
        }
        const PartRating& whole = analysis.ratings[k];
        for (const auto& [suffix, value] :
             {std::pair{"a", pair->first}, std::pair{"b", pair->second}}) {
            const double share = value / pair->total();
            PartRating part = whole;
            part.name += suffix;
            part.worst.iRms *= share;
            part.atOperating.iRms *= share;
            // I^2 / (omega C Q) for the pair; for a part (share I)^2 / (omega share C Q).
            part.dissipatedW = whole.dissipatedW * share;
            parts.push_back(std::move(part));
        }
    }
    return parts;
}

// The built ladder's inductors replaced by their windings; re-tuned, the whole turns are too.
void windInductors(Analysis& analysis, const AnalysisRequest& request) {
    if (request.build.inductorSeries) {
        throw std::invalid_argument("inductors are either wound or taken from a series");
    }
    const bool retune = request.build.retuneInductors && request.build.capacitorSeries;
    // Ratings need both; without power the winding has no current to choose its wire by.
    const std::optional<double> power = request.operatingMHz ? request.powerW : std::nullopt;
    analysis.wound = windLadder(analysis.built->ladder, *request.winding, power,
                                power ? request.operatingMHz : std::nullopt, request.losses,
                                retune ? &analysis.design : nullptr);
    for (const WoundInductor& inductor : analysis.wound->inductors) {
        analysis.built->parts[inductor.element].builtValue =
            analysis.built->ladder.elements[inductor.element].value;
    }
}

} // namespace

Analysis analyse(const AnalysisRequest& request) {
    requireRanges(request);
    return analyse(designLadder(request.order, request.form, request.cutoffMHz, request.resistance,
                                request.arithmetic),
                   request);
}

Analysis analyse(const LadderDesign& design, const AnalysisRequest& request) {
    requireRanges(request);
    Analysis analysis{design,       std::nullopt, std::nullopt, {}, {},           std::nullopt,
                      {},           std::nullopt, {},           std::nullopt};
    if (request.build.changesAnything() || request.winding) {
        analysis.built = buildLadder(analysis.design, request.build);
    }
    if (request.winding) {
        windInductors(analysis, request);
    }
    const LadderDesign& ladder = analysis.analysed();
    const Losses& losses = request.losses;

    analysis.halfPowerMHz = halfPowerFrequencyMHz(ladder, losses);
    const Sweep range = request.sweep.value_or(defaultSweep(design.cutoffMHz));
    analysis.response =
        sweep(ladder, logSpacedMHz(range.fromMHz, range.toMHz, range.points), losses);
    if (request.operatingMHz) {
        analysis.harmonics = harmonicAttenuation(ladder, *request.operatingMHz, losses);
        analysis.passband = passbandMatch(ladder, *request.operatingMHz, losses);
        analysis.insertionLossDb = -respond(ladder, *request.operatingMHz, losses).s21Db();
        if (request.powerW) {
            analysis.ratings = rateParts(ladder, *request.powerW, *request.operatingMHz, losses);
            analysis.pairRatings = ratePairParts(analysis);
        }
    }
    return analysis;
}

AnalysisRequest windowDesignRequest(int order, LadderForm form, const calc::DesignInputs& inputs) {
    AnalysisRequest request;
    request.order = order;
    request.form = form;
    request.cutoffMHz = inputs.f;
    request.resistance = inputs.R;
    request.arithmetic = Arithmetic::Window;
    return request;
}

} // namespace filter
