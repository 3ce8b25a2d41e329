// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"

#include <QString>

namespace window {

// An order's design as a tab-separated table a spreadsheet takes as it is: a header line, the
// cutoff frequency and the termination, then every element of every form the order shows, e.g.
// "T形 L1<TAB>0.795775<TAB>µH". Six significant digits, "." as the decimal point.
QString orderValuesTable(int order, calc::DesignInputs inputs);

// The SPICE netlist of one ladder of an order, as the response window saves it without
// standard values or losses.
QString orderSpiceNetlist(int order, calc::LadderForm form, calc::DesignInputs inputs);

// Whether the engine designs a ladder for these inputs (filter/input_ranges.hpp); the calculator's
// boxes take larger ones, for which the copies are refused.
bool designInRange(calc::DesignInputs inputs);

// Why a copy is refused, in Japanese, naming both ranges: "…遮断周波数 1〜1e6 MHz、終端抵抗 1〜1e6
// Ω…".
QString designRangeWarning();

} // namespace window
