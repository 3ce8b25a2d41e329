// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The inductors of a ladder wound on iron-powder toroids: every inductor (a trap's too) gets
// whole turns on one core, and the inductance those turns give replaces its value, so that the
// ladder analysed afterwards is the one on the bench. The wire of each winding is chosen for the
// RMS current the wound part's rating gives (rateParts: the worst from 0 to the operating
// frequency at the given power), by wireFor's rule (winding.hpp).
//
// Re-tuning with whole turns: when the inductors are re-tuned to snapped capacitors, the re-tune
// first finds continuous values (detail::retune), each is wound with its nearest whole turns,
// and then one turn more or less on any winding is tried, one winding at a time, as long as a
// try lowers the re-tune's measure (detail::retuneMeasure) and keeps the inductance within half to
// twice the design's, the continuous re-tune's bounds: the whole turns nearest to the best
// of what whole turns can give, not just the rounded continuous optimum.

#include "filter/ladder_design.hpp"
#include "filter/network.hpp"
#include "filter/toroid_cores.hpp"
#include "filter/winding.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace filter {

// Which core the inductors are wound on.
struct CoreRequest {
    // Unset: the smallest core of `mix` on which every winding fits in one layer with its wire.
    std::optional<ToroidCore> core;
    int mix = 2; // used when no core is named
};

enum class WindingWarning {
    // The operating frequency (the cutoff when none is given) lies outside the mix's
    // recommended range.
    OutsideMixRange,
    // No core of the mix takes every winding in one layer; the largest is used.
    NoCoreFits,
    // The named core takes some winding only in more than one layer.
    NotOneLayer,
    // Some current needs wire thicker than AWG 10; AWG 10 is given.
    WireTooThin,
    // Without power and operating frequency there is no current: the thinnest wire is given.
    NoCurrent,
};

struct WoundInductor {
    std::size_t element;     // its index among the ladder's elements
    std::string name;        // "L1", …
    double targetMicrohenry; // what the turns were chosen for (designed, or re-tuned)
    std::optional<double> rmsCurrentAmpere; // the wound part's rated current, when rated
    WindingPlan plan;
};

struct WoundLadder {
    ToroidCore core;
    bool chosenBySize;                    // the smallest-core rule picked it
    std::vector<WoundInductor> inductors; // in ladder order
    std::vector<WindingWarning> warnings;

    bool has(WindingWarning warning) const;
};

// Winds the inductors of `ladder` (their values are the targets) and replaces each by what its
// turns give. `retuneTo`: the design whose response the whole turns are re-tuned to (as above),
// or null. Power and operating frequency: both or neither, within their ranges. Throws
// std::invalid_argument for a mix the table does not hold, or a ladder without inductors that
// windLadder could wind (an inductance turnsFor refuses).
WoundLadder windLadder(LadderDesign& ladder, const CoreRequest& request,
                       std::optional<double> powerW, std::optional<double> operatingMHz,
                       const Losses& losses = {}, const LadderDesign* retuneTo = nullptr);

} // namespace filter
