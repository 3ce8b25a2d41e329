// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/measured_view.hpp"

#include "response/measured_text.hpp"

#include <array>
#include <cstdio>
#include <map>
#include <utility>
#include <variant>

namespace web {
namespace {

// One opened measured file: the name it was opened under, which feeds labels and titles, and its
// parsed data.
struct MeasuredFile {
    std::string name;
    formats::TouchstoneData data;
};

using ViewKey = std::pair<int, calc::LadderForm>;

// Process-wide store keyed by (order, ladder form). Each view's files stay in the order they were
// opened, and a file's position picks its colour.
std::map<ViewKey, std::vector<MeasuredFile>>& files() {
    static std::map<ViewKey, std::vector<MeasuredFile>> kept;
    return kept;
}

// Returns a shared empty vector for a view with no files, so readers never insert a key the way
// map::operator[] would.
const std::vector<MeasuredFile>& filesOf(int order, calc::LadderForm form) {
    static const std::vector<MeasuredFile> none;
    const auto found = files().find({order, form});
    return found == files().end() ? none : found->second;
}

std::string jsonText(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

// Formats measuredColour(index) as '#' plus six hex digits in eight bytes with the NUL. snprintf
// truncates a value that needs more digits.
std::string colourName(std::size_t index) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%06x",
                  static_cast<unsigned>(response::measuredColour(index)));
    return text.data();
}

// A size of 1 means only "[" has been written, so no comma comes before the first element, e.g.
// {"a","b"} gives ["a","b"].
std::string textsJson(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (const std::string& text : texts) {
        out += out.size() == 1 ? "" : ",";
        out += jsonText(text);
    }
    return out + ']';
}

// Produces {"headers":[...],"rows":[[...],...]}, with each row as an array of texts.
std::string tableJson(const response::TableText& table) {
    std::string rows = "[";
    for (const std::vector<std::string>& row : table.rows) {
        rows += rows.size() == 1 ? "" : ",";
        rows += textsJson(row);
    }
    return "{\"headers\":" + textsJson(table.headers) + ",\"rows\":" + rows + "]}";
}

} // namespace

// Returns the refusal text when parsing fails, and the stored files stay unchanged. On success the
// file is appended, and the empty string signals success. Opening the same name twice keeps both
// copies.
std::string openMeasured(int order, calc::LadderForm form, std::string_view name,
                         std::string_view text) {
    formats::TouchstoneResult read = response::readMeasuredText(text, name);
    if (const auto* error = std::get_if<formats::TouchstoneError>(&read)) {
        return response::touchstoneRefusal(name, *error);
    }
    files()[{order, form}].push_back(
        {std::string(name), std::move(std::get<formats::TouchstoneData>(read))});
    return {};
}

// Erasing a view that has no files does nothing.
void clearMeasured(int order, calc::LadderForm form) {
    files().erase({order, form});
}

filter::ResponsePoint measuredPointAt(const std::vector<filter::ResponsePoint>& points,
                                      double frequencyMHz) {
    return response::measuredPointAt(points, frequencyMHz);
}

// With no sweep in the request, the curves span a decade either side of the cutoff, e.g. cutoff 10
// MHz gives 1 to 100 MHz. Only the sweep's ends bound the measured points.
std::vector<MeasuredCurve> measuredCurves(const filter::AnalysisRequest& request) {
    std::vector<MeasuredCurve> curves;
    const std::vector<MeasuredFile>& kept = filesOf(request.order, request.form);
    for (std::size_t index = 0; index < kept.size(); ++index) {
        const filter::Sweep sweep = request.sweep.value_or(
            filter::Sweep{request.cutoffMHz / 10, request.cutoffMHz * 10, 201});
        curves.push_back({response::measuredCurveLabel(kept[index].name), colourName(index),
                          response::measuredCurvePoints(kept[index].data, request.resistance,
                                                        sweep.fromMHz, sweep.toMHz)});
    }
    return curves;
}

std::string measuredPanelJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                              const ConditionTexts& conditions) {
    const ViewAnalysis view = viewAnalysis(order, form, inputs, conditions);
    filter::AnalysisRequest request = view.request.value_or(filter::AnalysisRequest{});
    // Without an analysis request, a default request is used with the resistance taken from the
    // inputs. The has_value flag passed to measureFile tells it whether the analysis is real.
    request.resistance = view.request ? request.resistance : inputs.R;
    const filter::Analysis analysis = view.analysis.value_or(filter::Analysis{});
    std::string shown = "[";
    const std::vector<MeasuredFile>& kept = filesOf(order, form);
    for (std::size_t index = 0; index < kept.size(); ++index) {
        const formats::MeasuredResult result = response::measureFile(
            kept[index].name, kept[index].data, analysis, request, view.analysis.has_value());
        const std::optional<response::TableText> parts = response::fittedPartsText(result.fit);
        // The same first-element test as textsJson keeps the files array free of a leading comma.
        shown += shown.size() == 1 ? "" : ",";
        shown += "{\"title\":" + jsonText(response::measuredTitle(kept[index].name, result)) +
                 ",\"colour\":" + jsonText(colourName(index)) + ",\"comparison\":" +
                 tableJson(response::measuredComparisonText(result, analysis)) +
                 ",\"verdict\":" + jsonText(response::fitVerdictText(result.fit)) +
                 ",\"parts\":" + (parts ? tableJson(*parts) : std::string("null")) + "}";
    }
    // The captions come first, then the files array, which is empty when the view has no measured
    // files.
    return "{\"open\":" + jsonText(response::kOpenMeasuredCaption) +
           ",\"openDescription\":" + jsonText(response::kOpenMeasuredDescription) +
           ",\"clear\":" + jsonText(response::kClearMeasuredCaption) +
           ",\"dropHint\":" + jsonText(response::kDropMeasuredHint) + ",\"files\":" + shown + "]}";
}

} // namespace web
