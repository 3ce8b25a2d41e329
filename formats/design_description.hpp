// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"

#include <string>

namespace formats {

// One line that names the design a file describes, for the comment lines of the netlist and the
// Touchstone file: "Butterworth low-pass ladder, order 5, Pi form, cutoff 7.1 MHz, 50 ohm, window
// arithmetic, built from E12"; a Chebyshev or elliptic ladder gives its passband edge instead of
// a cutoff ("Elliptic low-pass ladder, order 5, T form, passband edge 10 MHz, …").
std::string designDescription(const filter::Analysis& analysis,
                              const filter::AnalysisRequest& request);

} // namespace formats
