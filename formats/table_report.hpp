// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"

#include <string>

namespace formats {

// The analysis as aligned text for a terminal, with units: the element values in µH and pF (for a
// Butterworth design in window arithmetic exactly the texts the window's boxes show, so the two
// agree digit for digit; otherwise four significant digits), where each part sits (a trap's
// parts name their partner), the parts as built when a series was asked for, the half-power
// frequency and the notches (the traps' resonances, when there are traps), the passband match
// and harmonics with an operating frequency, the ratings with a power, and the response point by
// point when `withResponse` is set.
std::string tableReport(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                        bool withResponse);

} // namespace formats
