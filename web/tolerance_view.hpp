// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The response view's tolerance analysis, as the desktop's tolerance panel gives it: the boxes
// read and refused with its messages, a Monte Carlo run of the ladder as built, its band on the
// plot and its yield, spread and sensitivity tables. The page has one thread: the run is held
// here between calls and taken a few trials at a time (stepToleranceJson), so the page keeps
// answering; it belongs to one set of conditions, and any other set drops it and starts anew.

#include "filter/analysis.hpp"
#include "filter/monte_carlo.hpp"
#include "response/tolerance_text.hpp"
#include "web/response_view.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// The tolerance boxes as typed, read: each box's message (empty when accepted) and the request
// when every box is accepted.
struct ToleranceRead {
    std::array<std::string, response::ToleranceFieldCount> errors;
    std::optional<filter::MonteCarloRequest> asked;
};
ToleranceRead readTolerance(const ConditionTexts& conditions);

// The box of that id among the tolerance boxes; nullptr for another name.
const response::ToleranceFieldText* toleranceField(std::string_view name);

// Where the run for these conditions stands, for the view's JSON: "tolerance": {"on",
// "summary", "running", "done", "total"}, a band for the plot and the three tables once it has
// ended. Starts the run (dropping any other) when none is held for `key`.
struct ToleranceView {
    bool on = false;
    std::string summary;
    bool running = false;
    int done = 0;
    int total = 0;
    const filter::MonteCarlo* result = nullptr; // held until the conditions change
};
ToleranceView toleranceView(const std::string& key, const filter::Analysis& analysis,
                            const filter::AnalysisRequest& request,
                            const ConditionTexts& conditions);

// The held result for `key`, if its run has ended; nullptr otherwise.
const filter::MonteCarlo* heldResult(const std::string& key);

// Runs the next few trials of the run held for `key` and returns {"running", "done", "total"};
// a run for other conditions is dropped and the one for these started.
std::string stepToleranceJson(const std::string& key, const filter::Analysis& analysis,
                              const filter::AnalysisRequest& request,
                              const ConditionTexts& conditions);

// The next few trials of the run held for `key` while it is under way, without the figures
// again: nullopt when no run for `key` is under way (then stepToleranceJson starts one).
std::optional<std::string> stepHeldRunJson(const std::string& key);

// The yield, spread and sensitivity tables of a result, as the desktop copies them.
std::vector<TextTable> toleranceTables(const filter::MonteCarlo& run);

// The horomeru-cli options for the core (" --core T50-2", " --core auto --mix 6") and, when a
// run is asked for and can be made, the tolerance analysis (" --tolerance-c 5 … --trials 1000
// --seed 1"); empty where there are none.
std::string coreOptions(const ConditionTexts& conditions);
std::string toleranceOptions(const ConditionTexts& conditions,
                             const filter::AnalysisRequest& request);

} // namespace web
