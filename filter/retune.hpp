// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Re-tuning of wound inductors, used by buildLadder; not part of the library's interface.

#include "filter/ladder_design.hpp"

#include <cstddef>
#include <vector>

namespace filter::detail {

// The measure the re-tune minimises, between a built ladder and its design, both lossless: at 40
// frequencies log-spaced from half the design's cutoff to twice it, the squared difference of
// |S21|^2 (the power passed, which fixes the cutoff) plus the squared difference of |S11| (the
// reflection's magnitude, which fixes the match at the top of the band). Below half the cutoff a
// lossless ladder passes nearly everything and reflects little, so those frequencies would add
// little but cost. A ladder with traps adds, for each trap, 40 times the squared logarithm of
// the ratio of its resonance to the design's: where the notches sit is what an elliptic ladder
// is built for, and |S21|^2 near a zero is too small to hold it; a notch 1 % off counts as much as
// a difference of 0.01 in |S11| at every one of the 40 frequencies.
double retuneMeasure(const LadderDesign& design, const LadderDesign& built);

// Moves the values of the elements at `tunable` (inductors) of `built` so that retuneMeasure comes
// as low as a deterministic Levenberg-Marquardt search finds: from the design's own values, in
// log-scaled steps, each value kept within half to twice the design's, a fixed rule for the
// damping and a fixed iteration limit. Never ends above the measure it starts from.
void retune(const LadderDesign& design, LadderDesign& built,
            const std::vector<std::size_t>& tunable);

} // namespace filter::detail
