// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"
#include "filter/monte_carlo.hpp"

#include <string>

namespace formats {

// The design, its build, response, harmonics and ratings as one JSON object, with the same names
// as the CSV report (report_fields.hpp). Figures that are not finite (the VSWR at total
// reflection, the decibels of an exact zero) are null.
// Wound inductors add "core" and "windings", a Monte Carlo run "monte_carlo" (its conditions,
// "yield", "limits", "spread", "band", "sensitivities"), named as tolerance_fields.hpp names them.
std::string jsonReport(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                       const filter::MonteCarlo* monteCarlo = nullptr);

} // namespace formats
