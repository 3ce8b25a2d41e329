// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the response window's tables and of its match warning, free of Qt, so that the
// desktop window (report_tables.hpp, match_warning.hpp) and the web page's response view show
// the same words and figures from this one source.

#include "filter/analysis.hpp"

#include <string>
#include <vector>

namespace response {

// The return loss a design should keep up to its operating frequency: the usual aim between a
// transmitter and its antenna (filter/band_design.hpp).
inline constexpr double kWarnedReturnLossDb = 20;

// A table as texts only, units in the headers or the cells; UTF-8.
struct TableText {
    std::string title;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::string
        note; // under the table: what the figures mean, or what is needed for the empty ones
};

// Every element of the analysed ladder: value as computed and as built, the voltage and current
// it must stand at the given power; with losses, the power it dissipates; turns, wire and cut
// length when it is wound; each capacitor of a parallel pair in a row of its own under the pair's.
TableText partsTableText(const filter::Analysis& analysis, const filter::AnalysisRequest& request);

// Attenuation at 2 … 5 times the operating frequency, and the same below the carrier.
TableText harmonicsTableText(const filter::Analysis& analysis,
                             const filter::AnalysisRequest& request);

// Half-power frequency, the worst match from 0 to the operating frequency and the insertion loss
// there.
TableText passbandTableText(const filter::Analysis& analysis,
                            const filter::AnalysisRequest& request);

// Why the analysed ladder will not serve at the request's operating frequency: where its return
// loss falls below kWarnedReturnLossDb and where the cutoff should be (or, inside a rippled
// passband, which ripple would do). Empty when it serves, or without an operating frequency.
std::string matchWarningText(const filter::Analysis& analysis,
                             const filter::AnalysisRequest& request);

// An element value in the calculator's units: inductors in µH, capacitors in pF.
std::string elementValueString(double value, calc::ElementKind kind, int digits);

// What a table shows where the engine gives no figure.
inline constexpr const char* kNoFigureText = "—";

} // namespace response
