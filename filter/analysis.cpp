// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/analysis.hpp"

namespace filter {
namespace {

// What a response shows when no sweep is asked for: two decades around the cutoff.
Sweep defaultSweep(double cutoffMHz) {
    return {cutoffMHz / 10, cutoffMHz * 10, 201};
}

} // namespace

Analysis analyse(const AnalysisRequest& request) {
    return analyse(designLadder(request.order, request.form, request.cutoffMHz, request.resistance,
                                request.arithmetic),
                   request);
}

Analysis analyse(const LadderDesign& design, const AnalysisRequest& request) {
    Analysis analysis{design, std::nullopt, 0, {}, {}, std::nullopt, {}};
    if (request.build.changesAnything()) {
        analysis.built = buildLadder(analysis.design, request.build);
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
        if (request.powerW) {
            analysis.ratings = rateParts(ladder, *request.powerW, *request.operatingMHz, losses);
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
