#pragma once

#include "calc/analysis.hpp"

#include <string>

namespace calc {

// Every export writes numbers with "." as the decimal point, whatever the locale, and enough
// digits to read the double back unchanged where a value is meant to be re-used.

// A netlist that runs unchanged in `ngspice -b`: V1 src 0 AC 2, RS src in, the ladder from node
// `in` to node `out` (losses as series resistors when Q is given), RL out 0, and an .ac sweep
// over the analysis's frequencies, so that V(out) is S21 for equal terminations.
std::string spiceNetlist(const Analysis& analysis, const AnalysisRequest& request);

// Touchstone 1.1 two-port file of the analysed ladder's response: "# MHz S DB R <R>".
std::string touchstone(const Analysis& analysis);

// The design, its build, response, harmonics and ratings as CSV sections and as one JSON object.
std::string csvReport(const Analysis& analysis, const AnalysisRequest& request);
std::string jsonReport(const Analysis& analysis, const AnalysisRequest& request);

} // namespace calc
