// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The page's response view of one ladder of an order, as the desktop's response window shows it:
// the conditions read and checked, the plot's curves and grid, the parts, harmonics and passband
// tables, and the files it saves. Everything is made here as texts and numbers in JSON; the page
// only places the texts and maps the numbers onto pixels.

#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"
#include "filter/analysis.hpp"
#include "filter/input_ranges.hpp"
#include "filter/standard_values.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

// The condition boxes as the user left them: texts as typed, a series by its place in the
// choice list (0 = E6 … 5 = E192, -1 = none). The page sends them as one JSON object named by the
// boxes' ids (conditionsFromJson); a condition added here gets its row in that reader's tables.
struct ConditionTexts {
    std::string operating;
    std::string power;
    std::string inductorQ;
    std::string capacitorQ;
    int capacitorSeries = -1;
    int inductorSeries = -1;
    bool parallelPairs = false;
    bool retune = false;
    // A ladder of its own instead of the calculator's (a design the band panel recommended,
    // band_view.hpp): its family as the command line names it, empty for the calculator's; its
    // cutoff, termination, the return loss its ripple keeps and its stopband edge, the texts the
    // module gave the page for it. Initialised, so that a list that stops before them needs none.
    std::string designFamily = {};
    std::string designCutoff = {};
    std::string designResistance = {};
    std::string designReturnLoss = {};
    std::string designStopbandEdge = {};
    // The toroid choice's key ("" none, "auto2", "auto6" or a core's name), and the tolerance
    // analysis: whether it runs, the distribution's index and the boxes' texts (initialised, so
    // that a list of the members above may leave them out).
    std::string core{};
    bool monteCarlo = false;
    int distribution = 0;
    std::string capacitorTolerance{};
    std::string inductorTolerance{};
    std::string trials{};
    std::string seed{};
    std::string min2f0{};
    std::string min3f0{};
    std::string minReturnLoss{};
};

// A table as the view shows it: texts only, units in the headers or the cells.
struct TextTable {
    std::string id;
    std::string title;
    std::vector<std::string> headers;
    std::vector<std::vector<std::string>> rows;
    std::string note;
};

// The view's texts, as the JSON below carries them: the title, the message of each condition box
// (empty when accepted), whether all are, why nothing is computed (empty when it is), the parts,
// harmonics and passband tables and the saves' file names (none while nothing is computed), the
// horomeru-cli options for the same files where the command line can say them, and the warning
// that the design is not matched up to the operating frequency.
struct ViewTexts {
    std::string title;
    std::array<std::string, 4> fieldErrors;
    bool accepted = false;
    std::string status;
    std::vector<TextTable> tables;
    std::vector<std::string> fileNames;
    std::optional<std::string> commandLine;
    std::string matchWarning; // beside the passband table; empty when the design serves
};

// The conditions from the page's {"operatingFrequency": "7.1", "capacitorSeries": "1",
// "parallelPairs": true, …}: a box's text, a choice's value as text, a check as a boolean. A name
// it does not know, a value of the wrong type or a text that is no JSON leaves that condition at
// its default: the page writes these itself, never the user.
ConditionTexts conditionsFromJson(std::string_view json);

ViewTexts viewTexts(int order, calc::LadderForm form, calc::DesignInputs inputs,
                    const ConditionTexts& conditions);

// What a save gives: a file, or why there is none.
enum class SaveKind { Spice, Touchstone, Csv, Json };

// {"title", "fields": [{"name", "error"} …], "enabled": {"parallelPairs": true, …}, "accepted",
// "computed", "status", "plot": {…}, "tables": [{"id", "title", "headers", "rows",
//  "note"} …], "matchWarning", "saves": [{"kind", "button", "title", "file"} …], "commandLine"}
std::string responseViewJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                             const ConditionTexts& conditions);

// The plot's readout, {"mhz", "text"}: every curve's |S21| and return loss at the pointer's
// frequency, moved by `stepDecades` (the keys) and kept within the sweep; NaN for no pointer yet
// (the keys then start from the sweep's middle). "null" while nothing is computed.
std::string readoutJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                        const ConditionTexts& conditions, double pointerMHz, double stepDecades);

// {"file", "type", "text"} or {"error"}: the bytes of one save, exactly as horomeru-cli writes
// them for the same design.
std::string saveJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                     const ConditionTexts& conditions, SaveKind kind);

// The form's conditions panel without a design, for the page to build its boxes from, in their
// order: {"caption", "controls": [{"kind": "number"|"choice"|"check", "name", "caption", "unit",
// "placeholder", "description", "choices": [{"value", "text"} …]} …], "hint", …}.
std::string conditionsPanelJson();

// The entries of an order's context menu: [{"text", "action", "form", "enabled"} …], action one
// of "open", "values", "spice".
std::string orderMenuJson(int order, bool ready);

// "値をコピー": the order's values as tab-separated rows.
std::string orderValuesText(int order, calc::DesignInputs inputs);

// "SPICEネットリストをコピー": the design as computed, as a netlist; empty when the design lies
// outside the engine's ranges.
std::string orderSpiceText(int order, calc::LadderForm form, calc::DesignInputs inputs);

// The warning the copies give for a design outside the engine's ranges.
std::string designRangeWarning();

// Appends `text` to `out` as a JSON string: quotes, backslashes and control characters escaped,
// everything else (UTF-8) as it is.
void appendJsonString(std::string& out, std::string_view text);

// The desktop's second line of a result box's tooltip: "計算値 2.461 nH（.002461 µH）", the value
// of the design to four significant digits in a fitting unit; nullopt when the design has no
// such element.
std::optional<std::string> computedValueLine(int order, const calc::ResultSlot& slot,
                                             calc::DesignInputs inputs);

// A condition box's number as the desktop's window reads it (response/settings.hpp): nothing for
// a blank, else a number within the engine's range for `range` or the message why not.
struct ConditionNumber {
    std::optional<double> value;
    std::string error; // empty when accepted
};
ConditionNumber readConditionNumber(std::string_view text, filter::Input range,
                                    std::string_view example);

// What names one view's figures: the order, form and inputs and every condition as read.
std::string conditionsKey(int order, calc::LadderForm form, calc::DesignInputs inputs,
                          const ConditionTexts& conditions);

// The next few trials of the tolerance analysis for this view (web/tolerance_view.hpp):
// {"running", "done", "total"}; "null" while nothing is computed.
std::string monteCarloStepJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                               const ConditionTexts& conditions);
// --- What the view's files (web/measured_view.hpp, web/design_view.hpp) take from the view ---

// The request the view analyses under these conditions and its analysis: the request unset while
// a box is refused, the analysis also while the design lies outside the engine's ranges.
struct ViewAnalysis {
    std::optional<filter::AnalysisRequest> request;
    std::optional<filter::Analysis> analysis;
};
ViewAnalysis viewAnalysis(int order, calc::LadderForm form, calc::DesignInputs inputs,
                          const ConditionTexts& conditions);

// A number box's text as the view reads it (full-width digits folded); unset when empty or no
// number. Its range is the box's, checked by the view.
std::optional<double> conditionNumber(std::string_view typed);

// A series choice's place in the list (-1: none) and back.
std::optional<filter::ESeries> seriesOfChoice(int choice);
int choiceOfSeries(std::optional<filter::ESeries> series);

// The conditions as the page keeps them, {box id: text, choice value or check}: what
// conditionsFromJson reads.
std::string conditionsToJson(const ConditionTexts& conditions);

// A measured file's curve beside the design's: its points as measured, in the design's
// reference, within the sweep; drawn dotted.
struct MeasuredCurve {
    std::string label;
    std::string colour;
    std::vector<filter::ResponsePoint> points;
};

} // namespace web
