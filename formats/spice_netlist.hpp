// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"

#include <string>

namespace formats {

// A netlist that runs unchanged in `ngspice -b`: V1 src 0 DC 0 AC 2, RS src in, the ladder from
// node `in` to node `out`, RL out 0, and an .ac sweep over the analysis's frequencies, so that
// V(out) is S21 for equal terminations. It describes the analysed ladder (the built one when there
// is one). Series arms join nodes in, n1, n2, … out; a trap in a series arm puts its inductor and
// capacitor in parallel between the arm's two nodes, a trap in a shunt arm runs from the line
// through the node t<arm> (t2 for arm 2) to ground, the parts in the ladder's order (L2 from the
// line, C2 to ground). Constant-Q losses become a series resistor beside each lossy element whose
// resistance is an expression of ngspice's analysis frequency `hertz`, so the whole sweep is lossy
// as the analysis is. Every value is written so that ngspice's own number reader gives back exactly
// the double computed here. ngspice's decade sweep takes a whole number of points per decade; a
// sweep that has no whole number is rounded to the nearest, and a comment says so. Numbers are
// written with "." whatever the locale.
std::string spiceNetlist(const filter::Analysis& analysis, const filter::AnalysisRequest& request);

} // namespace formats
