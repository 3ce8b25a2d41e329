// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/wound_ladder.hpp"

#include "filter/ratings.hpp"
#include "filter/retune.hpp"

#include <algorithm>
#include <stdexcept>

namespace filter {
namespace {

// The coordinate search over whole turns stops after this many passes over the windings; each
// pass that changes nothing ends it earlier. A pass moves a winding by one turn at most, and the
// continuous optimum rounded is within half a turn of its best, so a few passes suffice.
constexpr int kTurnPasses = 8;

constexpr double kMicro = 1e-6;

// The bounds of the continuous re-tune (detail::retune), kept by the turns too.
constexpr double kLeastRetune = 0.5;
constexpr double kMostRetune = 2.0;

std::vector<std::size_t> inductorIndices(const LadderDesign& ladder) {
    std::vector<std::size_t> indices;
    for (std::size_t k = 0; k < ladder.elements.size(); ++k) {
        if (ladder.elements[k].kind == ElementKind::Inductor) {
            indices.push_back(k);
        }
    }
    return indices;
}

// One attempt on one core: turns, the wound ladder, currents, wire.
struct Attempt {
    LadderDesign ladder;
    std::vector<WoundInductor> inductors;
    bool allFit = true;
    bool wireTooThin = false;
};

void setTurns(LadderDesign& ladder, std::size_t element, int turns, const ToroidCore& core) {
    ladder.elements[element].value = inductanceOf(turns, core.alMicrohenryPer100Turns) * kMicro;
}

// One turn more or less on a winding, one at a time, while it lowers the re-tune's measure.
void retuneTurns(const LadderDesign& design, LadderDesign& ladder,
                 const std::vector<std::size_t>& inductors, std::vector<int>& turns,
                 const ToroidCore& core) {
    double best = detail::retuneMeasure(design, ladder);
    for (int pass = 0; pass < kTurnPasses; ++pass) {
        bool moved = false;
        for (std::size_t i = 0; i < inductors.size(); ++i) {
            for (const int step : {-1, 1}) {
                const int tried = turns[i] + step;
                const double designed = design.elements[inductors[i]].value;
                const double value =
                    tried < 1 ? 0 : inductanceOf(tried, core.alMicrohenryPer100Turns) * kMicro;
                // Within the continuous re-tune's bounds: half to twice the design's value.
                if (tried < 1 || value < designed * kLeastRetune ||
                    value > designed * kMostRetune) {
                    continue;
                }
                setTurns(ladder, inductors[i], tried, core);
                const double measure = detail::retuneMeasure(design, ladder);
                if (measure < best) {
                    best = measure;
                    turns[i] = tried;
                    moved = true;
                } else {
                    setTurns(ladder, inductors[i], turns[i], core);
                }
            }
        }
        if (!moved) {
            break;
        }
    }
}

Attempt windOn(const ToroidCore& core, const LadderDesign& targets,
               const std::vector<std::size_t>& inductors, std::optional<double> powerW,
               std::optional<double> operatingMHz, const Losses& losses,
               const LadderDesign* retuneTo) {
    Attempt attempt{targets, {}};
    std::vector<int> turns;
    for (const std::size_t k : inductors) {
        turns.push_back(turnsFor(targets.elements[k].value / kMicro, core.alMicrohenryPer100Turns));
        setTurns(attempt.ladder, k, turns.back(), core);
    }
    if (retuneTo != nullptr) {
        retuneTurns(*retuneTo, attempt.ladder, inductors, turns, core);
    }
    std::vector<PartRating> ratings;
    if (powerW && operatingMHz) {
        ratings = rateParts(attempt.ladder, *powerW, *operatingMHz, losses);
    }
    for (std::size_t i = 0; i < inductors.size(); ++i) {
        const std::size_t k = inductors[i];
        std::optional<double> current;
        if (!ratings.empty()) {
            current = ratings[k].worst.iRms;
        }
        const std::optional<WireGauge> chosen = wireFor(current.value_or(0));
        if (!chosen) {
            attempt.wireTooThin = true;
        }
        const WireGauge wire = chosen.value_or(wireGauge(10));
        const WindingPlan plan{core,
                               turns[i],
                               attempt.ladder.elements[k].value / kMicro,
                               wire,
                               singleLayerTurns(core, wire.overallDiameterMm),
                               cutLengthMm(core, turns[i], wire.overallDiameterMm)};
        attempt.allFit = attempt.allFit && plan.fitsSingleLayer();
        attempt.inductors.push_back(WoundInductor{
            k, targets.elements[k].name, targets.elements[k].value / kMicro, current, plan});
    }
    return attempt;
}

} // namespace

bool WoundLadder::has(WindingWarning warning) const {
    return std::find(warnings.begin(), warnings.end(), warning) != warnings.end();
}

WoundLadder windLadder(LadderDesign& ladder, const CoreRequest& request,
                       std::optional<double> powerW, std::optional<double> operatingMHz,
                       const Losses& losses, const LadderDesign* retuneTo) {
    const int mix = request.core ? request.core->mix : request.mix;
    if (!mixData(mix)) {
        throw std::invalid_argument("there are no cores of mix " + std::to_string(mix));
    }
    if (powerW.has_value() != operatingMHz.has_value()) {
        throw std::invalid_argument("a winding's current needs both power and operating frequency");
    }
    const std::vector<std::size_t> inductors = inductorIndices(ladder);
    std::optional<Attempt> attempt;
    std::optional<ToroidCore> core = request.core;
    bool noCoreFits = false;
    if (core) {
        attempt = windOn(*core, ladder, inductors, powerW, operatingMHz, losses, retuneTo);
    } else {
        for (const ToroidCore& candidate : coresOfMix(mix)) {
            attempt = windOn(candidate, ladder, inductors, powerW, operatingMHz, losses, retuneTo);
            core = candidate;
            if (attempt->allFit) {
                break;
            }
        }
        noCoreFits = !attempt->allFit;
    }
    WoundLadder wound{*core, !request.core, std::move(attempt->inductors), {}};
    const double frequencyHz = operatingMHz.value_or(ladder.cutoffMHz) * 1e6;
    if (!inRecommendedRange(*core, frequencyHz)) {
        wound.warnings.push_back(WindingWarning::OutsideMixRange);
    }
    if (noCoreFits) {
        wound.warnings.push_back(WindingWarning::NoCoreFits);
    } else if (request.core && !attempt->allFit) {
        wound.warnings.push_back(WindingWarning::NotOneLayer);
    }
    if (attempt->wireTooThin) {
        wound.warnings.push_back(WindingWarning::WireTooThin);
    }
    if (!powerW) {
        wound.warnings.push_back(WindingWarning::NoCurrent);
    }
    ladder = std::move(attempt->ladder);
    return wound;
}

} // namespace filter
