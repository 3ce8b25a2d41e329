// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The report fields of toroid windings and of a Monte Carlo run, named once for the CSV and JSON
// reports as report_fields.hpp names the others: the core, one row per winding, the run's
// conditions and yield, the spread of each figure, the band over the sweep and the sensitivities.

#include "filter/monte_carlo.hpp"
#include "formats/report_fields.hpp"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// The machine names of winding warnings: "outside_mix_range", "no_core_fits", "not_one_layer",
// "wire_too_thin", "no_current".
std::string_view windingWarningName(filter::WindingWarning warning);

// The core section: core, mix, chosen_by_size, warnings (the names joined by ';').
std::span<const ReportColumn<filter::WoundLadder>> coreFields();
// One row per winding: name, turns, wound inductance, wire, one-layer limit, fit, cut length,
// current.
std::span<const ReportColumn<filter::WoundInductor>> windingColumns();

// The run's conditions and yield.
std::span<const ReportColumn<filter::MonteCarlo>> monteCarloFields();

// One figure's spread over the trials.
struct SpreadRow {
    std::string_view
        figure; // "half_power_mhz", "passband_worst_return_loss_db", "attenuation_2f0_db", …
    filter::FigureSpread spread;
};
std::vector<SpreadRow> spreadRows(const filter::MonteCarlo& run);
std::span<const ReportColumn<SpreadRow>> spreadColumns();

// The band at sweep point `index`.
struct BandRow {
    const filter::MonteCarlo& run;
    std::size_t index;
};
std::vector<BandRow> bandRows(const filter::MonteCarlo& run);
std::span<const ReportColumn<BandRow>> bandColumns();

// Each part's change of each figure per +1 %.
std::span<const ReportColumn<filter::PartSensitivity>> sensitivityColumns();

// Each limit's own yield.
std::span<const ReportColumn<filter::LimitYield>> limitColumns();

} // namespace formats
