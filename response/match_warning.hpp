// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"

#include <QString>

namespace response {

// The return loss a design should keep up to its operating frequency: the usual aim between a
// transmitter and its antenna (filter/band_design.hpp).
inline constexpr double kWarnedReturnLossDb = 20;

// Why the analysed ladder will not serve at the request's operating frequency, for the window:
// where its return loss falls below kWarnedReturnLossDb and where the cutoff should be (or, inside
// a rippled passband, which ripple would do). Empty when it serves, or without an operating
// frequency.
QString matchWarning(const filter::Analysis& analysis, const filter::AnalysisRequest& request);

} // namespace response
