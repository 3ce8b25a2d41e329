// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"
#include "filter/monte_carlo.hpp"

#include <string>

namespace formats {

// The design, its build, response, harmonics and ratings as CSV sections: "# design"
// (quantity,value rows), "# elements", "# response", and with an operating frequency
// "# harmonics", with a power "# ratings", each with a header row and separated by an empty line.
// An infinite figure is written "inf"; numbers with "." whatever the locale.
//
// Wound inductors add "# core" (quantity,value) and "# windings"; a Monte Carlo run adds
// "# monte carlo" (quantity,value), "# limits" (with a spec), "# spread", "# band",
// "# sensitivities", and "# trials" when it kept every trial (tolerance_fields.hpp names them).
std::string csvReport(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                      const filter::MonteCarlo* monteCarlo = nullptr);

} // namespace formats
