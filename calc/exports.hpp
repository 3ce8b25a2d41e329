// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/analysis.hpp"

#include <string>

namespace calc {

// Every export writes numbers with "." as the decimal point, whatever the locale, and enough
// digits to read the double back unchanged where a value is meant to be re-used.

// A netlist that runs unchanged in `ngspice -b`: V1 src 0 AC 2, RS src in, the ladder from node
// `in` to node `out`, RL out 0, and an .ac sweep over the analysis's frequencies, so that V(out)
// is S21 for equal terminations. It describes the analysed ladder (the built one when there is
// one). Constant-Q losses become a series resistor beside each lossy element whose resistance is
// an expression of ngspice's analysis frequency `hertz`, so the whole sweep is lossy as the
// analysis is. Every value is written so that ngspice's own number reader gives back exactly the
// double computed here. ngspice's decade sweep takes a whole number of points per decade; a sweep
// that has no whole number is rounded to the nearest, and a comment says so.
std::string spiceNetlist(const Analysis& analysis, const AnalysisRequest& request);

// Touchstone 1.1 two-port file of the analysed ladder's response: "# MHz S DB R <R>", one line
// per frequency with S11, S21, S12, S22 as dB and degrees. S12 is S21 (the ladder is
// reciprocal); S22 is the reflection of the ladder seen from its load end, with the request's
// losses. An exact zero, which has no decibels, is written as -1000 dB and 0 degrees.
std::string touchstone(const Analysis& analysis, const AnalysisRequest& request);

// The design, its build, response, harmonics and ratings as CSV sections and as one JSON object.
// CSV: sections "# design" (quantity,value rows), "# elements", "# response", and with an
// operating frequency "# harmonics", with a power "# ratings", each with a header row and
// separated by an empty line; an infinite figure is written "inf". JSON: figures that are not
// finite (the VSWR at total reflection, the decibels of an exact zero) are null.
std::string csvReport(const Analysis& analysis, const AnalysisRequest& request);
std::string jsonReport(const Analysis& analysis, const AnalysisRequest& request);

} // namespace calc
