// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calculation_run.hpp"
#include "filter/ladder_design.hpp"
#include "filter/network.hpp"
#include "filter/ratings.hpp"
#include "filter/standard_values.hpp"
#include "filter/wound_ladder.hpp"

#include <optional>
#include <vector>

namespace filter {

// A log-spaced frequency sweep in MHz: both ends within Input::SweepMHz, the end above the start,
// the points within Input::SweepPoints.
struct Sweep {
    double fromMHz;
    double toMHz;
    int points;
};

// Everything one may ask of a design; what the command line and the response window share.
struct AnalysisRequest {
    int order = 5;
    LadderForm form = LadderForm::T;
    double cutoffMHz = 0;
    double resistance = 0;
    Arithmetic arithmetic = Arithmetic::Window;
    BuildOptions build;
    Losses losses;
    std::optional<double> operatingMHz; // harmonics and passband match need it
    std::optional<double> powerW;       // ratings need it, and an operating frequency
    std::optional<Sweep> sweep;         // unset: 201 points from cutoff / 10 to 10 x cutoff
    // Inductors wound on toroids (windLadder): their whole turns' inductance is the part as
    // built. Not with an inductor series.
    std::optional<CoreRequest> winding;
};

struct Analysis {
    LadderDesign design;
    std::optional<BuiltLadder> built; // when a standard series was asked for
    // The ladder the figures below describe: the built one when there is one, else the design.
    const LadderDesign& analysed() const { return built ? built->ladder : design; }

    // -3.01 dB frequency of the analysed ladder, with its losses; within the ranges it is always
    // found, but the type says that a search may come back empty.
    std::optional<double> halfPowerMHz;
    std::vector<ResponsePoint> response;
    std::vector<HarmonicAttenuation> harmonics; // when an operating frequency was given
    std::optional<PassbandMatch> passband;      // when an operating frequency was given
    std::vector<PartRating> ratings;            // when power and operating frequency were given
    // -|S21| in dB at the operating frequency, with the losses: what the carrier loses.
    std::optional<double> insertionLossDb;
    // With ratings, each physical capacitor of a parallel pair for its own share, named after its
    // element with "a" (the larger) and "b", as the netlist names them: both see the pair's
    // voltage and split its current in proportion to their capacitances (the same Q, so at every
    // frequency); each dissipates its share's I^2 over its own loss resistance.
    std::vector<PartRating> pairRatings;
    std::optional<WoundLadder> wound;           // when a winding was asked for
};

// The Butterworth ladder the request describes, analysed. Throws std::invalid_argument for any
// number of the request outside its range in input_ranges.hpp (callers that take numbers from
// people check them first, with their own messages), and for an order outside 2 … 9.
Analysis analyse(const AnalysisRequest& request);

// A given design (of any family: a scaled prototype, say) analysed with the request's build,
// losses, operating conditions and sweep; the request's order, form, cutoff, resistance and
// arithmetic are not used. An unset sweep runs from a tenth to ten times the design's cutoff.
Analysis analyse(const LadderDesign& design, const AnalysisRequest& request);

// The request for a ladder as the window computed it: an order's form at the inputs a run
// accepted, in the window's arithmetic, nothing else asked yet.
AnalysisRequest windowDesignRequest(int order, LadderForm form, const calc::DesignInputs& inputs);

} // namespace filter
