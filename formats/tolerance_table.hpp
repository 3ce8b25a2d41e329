// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The terminal's texts of toroid windings and of a Monte Carlo run, which follow the table
// report (table_report.hpp).

#include "filter/monte_carlo.hpp"

#include <string>

namespace formats {

// "Windings on T-50-2 …": one row per inductor (turns, wound µH, wire, layer, cut length,
// current) and a line per warning. Empty without windings.
std::string windingTable(const filter::Analysis& analysis);

// The run's conditions, the spread of each figure, the yield (with each limit on its own) and
// each part's change per +1 %, with the part that moves each figure most.
std::string monteCarloTable(const filter::MonteCarlo& run);

} // namespace formats
