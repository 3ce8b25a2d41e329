// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/response_view.hpp"

#include "filter/analysis.hpp"
#include "filter/input_ranges.hpp"
#include "filter/ladder_design.hpp"
#include "filter/standard_values.hpp"
#include "formats/csv_report.hpp"
#include "formats/json_reader.hpp"
#include "formats/json_report.hpp"
#include "formats/number_output.hpp"
#include "formats/spice_netlist.hpp"
#include "formats/touchstone_writer.hpp"
#include "naming/form_names.hpp"
#include "numbers/number_reading.hpp"
#include "response/plot_scale.hpp"
#include "response/table_text.hpp"
#include "response/tolerance_text.hpp"
#include "web/band_view.hpp"
#include "web/measured_view.hpp"
#include "web/tolerance_view.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <vector>

namespace web {
namespace {

// --- JSON, written as the module's other answers are ---

std::string quoted(std::string_view text) {
    // Appends the text as a JSON string literal, quotes and escapes included, through
    // appendJsonString at the end of this file.
    std::string out;
    appendJsonString(out, text);
    return out;
}

// A number the page maps onto pixels: the shortest text that JavaScript reads back as the same
// double; null where there is none.
std::string number(std::optional<double> value) {
    // JSON has no NaN or infinity, so any non-finite value or an absent one becomes null rather
    // than text that a JSON reader would reject.
    return value && std::isfinite(*value) ? formats::shortestNumber(*value) : "null";
}

std::string boolean(bool value) {
    return value ? "true" : "false";
}

// {"a": 1, "b": "x"} from already written values.
class Object {
  public:
    // The text starts as "{", so a size of 1 means no member has been added yet and no comma goes
    // first. Only the key is escaped; `json` is pasted as it stands and must already be valid
    // JSON. Duplicate keys are not checked. Returning *this lets calls chain.
    Object& add(std::string_view key, const std::string& json) {
        text_ += text_.size() == 1 ? "" : ",";
        appendJsonString(text_, key);
        text_ += ':';
        text_ += json;
        return *this;
    }
    // Gives a closed copy and leaves the open text as it was, so more members can still be added
    // and done() called again.
    std::string done() const { return text_ + '}'; }

  private:
    std::string text_ = "{";
};

// The same size-1 test as Object::add places the commas. `write` must return the JSON text of one
// item; an empty range gives "[]".
template <typename Range, typename Write> std::string array(const Range& items, Write write) {
    std::string out = "[";
    for (const auto& item : items) {
        out += out.size() == 1 ? "" : ",";
        out += write(item);
    }
    return out + ']';
}

// A list of plain texts as a JSON array of strings.
std::string stringArray(const std::vector<std::string>& texts) {
    return array(texts, quoted);
}

// --- Numbers as the desktop's response window writes them (response/number_format.hpp) ---

constexpr std::string_view kNoFigure = "—";
// The typographic minus sign that the labels and the readout put before negative figures in place
// of an ASCII hyphen.
constexpr std::string_view kMinus = "−";

std::string compact(double value, int digits) {
    return formats::compactNumber(value, digits);
}

// Frequencies in megahertz, written by formats::compactNumber with 6 as its digits argument.
std::string megahertz(double value) {
    return compact(value, 6);
}

// The dash stands in for a figure that is missing or not finite, so the readout never prints "inf"
// or "nan".
std::string figureOrNone(std::optional<double> value, std::string (*text)(double)) {
    return value && std::isfinite(*value) ? text(*value) : std::string(kNoFigure);
}

std::string oneDecimal(double value) {
    return formats::fixedNumber(value, 1);
}

// The unit text that naming::elementUnit gives for inductors or capacitors, as a std::string so it
// can be joined with +.
std::string unitOf(calc::ElementKind kind) {
    return std::string(naming::elementUnit(kind));
}

// --- The conditions, as the desktop's response window reads them ---

struct NumberFieldSpec {
    // The box's id. The same name appears in kTextConditions and kPanelControls, which is how the
    // page's value, the read text and the panel control line up.
    const char* name;
    const char* caption;
    const char* unit;
    const char* placeholder;
    // Only used inside the "enter a number" message for a text that does not parse.
    const char* example; // a typical value of this box, for the message beside a bad text
    const char* description;
    // Which filter::InputRange checks the number and supplies the range shown in the rejection
    // message.
    filter::Input range;
};

// The desktop window's boxes, in its order (response/response_window.cpp).
// clang-format off
constexpr std::array<NumberFieldSpec, 4> kNumberFields{{
    {"operatingFrequency", "運用周波数", "MHz", "例: 7.1", "7.1",
     "送信する周波数 f0。高調波の減衰量、通過域の整合、部品にかかる電圧と流れる電流の計算に使います",
     filter::Input::OperatingMHz},
    {"power", "送信電力", "W", "例: 100", "100",
     "送信機の出力。運用周波数と合わせて、部品にかかる電圧と流れる電流を求めます",
     filter::Input::PowerW},
    {"inductorQ", "インダクタのQ", "", "空欄なら損失なし", "200",
     "インダクタの損失を表すQ。入力すると、損失を含めた特性も計算します", filter::Input::Quality},
    {"capacitorQ", "コンデンサのQ", "", "空欄なら損失なし", "1000",
     "コンデンサの損失を表すQ。入力すると、損失を含めた特性も計算します", filter::Input::Quality},
}};
// clang-format on

constexpr std::array kSeries{filter::ESeries::E6,  filter::ESeries::E12, filter::ESeries::E24,
                             filter::ESeries::E48, filter::ESeries::E96, filter::ESeries::E192};

// Maps the page's choice index onto kSeries. Every index outside 0 to 5, including the -1 that
// choicesJson offers for no series, gives nullopt.
std::optional<filter::ESeries> seriesAt(int index) {
    if (index < 0 || index >= static_cast<int>(kSeries.size())) {
        return std::nullopt;
    }
    return kSeries[static_cast<std::size_t>(index)];
}

// --- The conditions as the page sends them: one JSON object named by the boxes' ids ---

struct TextCondition {
    // The page's key for this condition.
    const char* name;
    // A pointer to a ConditionTexts member, so one table drives reading the JSON, building the key
    // and writing the JSON back.
    std::string ConditionTexts::*member;
};
struct ChoiceCondition {
    const char* name;
    // Choice values are held as ints; a choice the page sent in an unreadable form is kept as -1.
    int ConditionTexts::*member;
};
struct FlagCondition {
    const char* name;
    // A checkbox's state in ConditionTexts.
    bool ConditionTexts::*member;
};

// The order of this table, and of the two tables below it, fixes the layout of conditionsKey and
// the member order of conditionsToJson. Reordering the rows changes every key.
constexpr std::array kTextConditions{
    TextCondition{"operatingFrequency", &ConditionTexts::operating},
    TextCondition{"power", &ConditionTexts::power},
    TextCondition{"inductorQ", &ConditionTexts::inductorQ},
    TextCondition{"capacitorQ", &ConditionTexts::capacitorQ},
    TextCondition{"designFamily", &ConditionTexts::designFamily},
    TextCondition{"designCutoff", &ConditionTexts::designCutoff},
    TextCondition{"designResistance", &ConditionTexts::designResistance},
    TextCondition{"designReturnLoss", &ConditionTexts::designReturnLoss},
    TextCondition{"designStopbandEdge", &ConditionTexts::designStopbandEdge},
    TextCondition{"core", &ConditionTexts::core},
    TextCondition{"capacitorTolerance", &ConditionTexts::capacitorTolerance},
    TextCondition{"inductorTolerance", &ConditionTexts::inductorTolerance},
    TextCondition{"trials", &ConditionTexts::trials},
    TextCondition{"seed", &ConditionTexts::seed},
    TextCondition{"min2f0", &ConditionTexts::min2f0},
    TextCondition{"min3f0", &ConditionTexts::min3f0},
    TextCondition{"minReturnLoss", &ConditionTexts::minReturnLoss},
};
// Choices that hold an index, sent by the page as a decimal string.
constexpr std::array kChoiceConditions{
    ChoiceCondition{"capacitorSeries", &ConditionTexts::capacitorSeries},
    ChoiceCondition{"inductorSeries", &ConditionTexts::inductorSeries},
    ChoiceCondition{"distribution", &ConditionTexts::distribution},
};
// Checkboxes, sent as JSON booleans.
constexpr std::array kFlagConditions{
    FlagCondition{"parallelPairs", &ConditionTexts::parallelPairs},
    FlagCondition{"retune", &ConditionTexts::retune},
    FlagCondition{"monteCarlo", &ConditionTexts::monteCarlo},
};

// A linear search by name over one of the three tables. It returns table.end() when the name is
// not listed.
template <typename Table> auto findCondition(const Table& table, std::string_view name) {
    return std::find_if(table.begin(), table.end(),
                        [name](const auto& row) { return name == row.name; });
}

// The whole text must be a decimal integer. std::from_chars skips no whitespace and rejects an
// empty range, so "", " 2" and "2x" all give nullopt.
std::optional<int> choiceValue(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Dispatches on the JSON type. A string goes to a text or choice row, and a boolean to a flag row.
// A value of any other type, a known name with the wrong type, or an unknown name leaves the
// condition at its default.
void readCondition(ConditionTexts& conditions, std::string_view name,
                   const formats::JsonValue& value) {
    if (const std::string* text = value.string()) {
        if (const auto row = findCondition(kTextConditions, name); row != kTextConditions.end()) {
            conditions.*(row->member) = *text;
        } else if (const auto choice = findCondition(kChoiceConditions, name);
                   choice != kChoiceConditions.end()) {
            // An unreadable choice becomes -1, which seriesAt and the other choice readers take as
            // no selection.
            conditions.*(choice->member) = choiceValue(*text).value_or(-1);
        }
    } else if (const bool* flag = value.boolean()) {
        if (const auto row = findCondition(kFlagConditions, name); row != kFlagConditions.end()) {
            conditions.*(row->member) = *flag;
        }
    }
}

// The range table's unit is replaced by "Ω" for resistance, and quality factors show no unit at
// all.
std::string windowUnit(filter::Input input) {
    switch (input) {
    case filter::Input::ResistanceOhm:
        return "Ω";
    case filter::Input::Quality:
        return {};
    default:
        return std::string(filter::inputRange(input).unit);
    }
}

// "0.001〜1e6 MHz"
std::string rangeText(filter::Input input) {
    // Both ends are written by formats::shortestForPeople. The unit is left out with its space
    // when windowUnit gives none.
    const filter::InputRange& range = filter::inputRange(input);
    const std::string unit = windowUnit(input);
    return formats::shortestForPeople(range.least) + "〜" +
           formats::shortestForPeople(range.greatest) + (unit.empty() ? "" : " " + unit);
}

// Full-width ASCII (U+FF01 … U+FF5E) and the ideographic space as their half-width forms, what
// NFKC, the desktop's folding, makes of what a Japanese input method types into a number box.
std::string foldedToAscii(std::string_view text) {
    // A UTF-8 sequence led by 0xEF encodes a code point from U+F000 to U+FFFF, and its two
    // continuation bytes carry the low 12 bits. For example, the full-width '７' is EF BC 97: (0xBC
    // & 0x3F) << 6 = 0xF00, plus 0x17, gives U+FF17. Then 0xFF17 − 0xFF01 + 0x21 = 0x37, which is
    // '7'. The test `i + 2 < size` makes sure both following bytes exist before they are read.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead == 0xEF && i + 2 < text.size()) {
            const auto second = static_cast<unsigned char>(text[i + 1]);
            const auto third = static_cast<unsigned char>(text[i + 2]);
            const unsigned code = 0xF000u | ((second & 0x3Fu) << 6) | (third & 0x3Fu);
            if (code >= 0xFF01 && code <= 0xFF5E) {
                out += static_cast<char>(code - 0xFF01 + 0x21);
                i += 2;
                continue;
            }
        }
        // The ideographic space U+3000 is E3 80 80 in UTF-8. It becomes an ASCII space, so the
        // trim below removes it as well.
        if (lead == 0xE3 && i + 2 < text.size() && text[i + 1] == '\x80' && text[i + 2] == '\x80') {
            out += ' ';
            i += 2;
            continue;
        }
        // Every other byte, including any other multi-byte character, is copied unchanged and left
        // for the number reader to reject.
        out += text[i];
    }
    // ASCII whitespace is trimmed at both ends after folding. A text that is blank or only spaces
    // gives an empty string, which the callers take as an empty box.
    const std::size_t first = out.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) {
        return {};
    }
    return out.substr(first, out.find_last_not_of(" \t\r\n") - first + 1);
}

// `value` is nullopt both for an empty box and for a rejected one; only `error` tells the two
// apart.
struct TypedNumber {
    std::optional<double> value;
    std::string error; // empty when accepted
};

// Folds, parses and range-checks the box's text through readConditionNumber, using this box's
// range and example value.
TypedNumber readNumberField(std::string_view text, const NumberFieldSpec& spec) {
    ConditionNumber read = readConditionNumber(text, spec.range, spec.example);
    return {read.value, std::move(read.error)};
}

struct ReadConditions {
    // Indexed as kNumberFields is, with 0 for the operating frequency, 1 for power, 2 for inductor
    // Q and 3 for capacitor Q.
    std::array<TypedNumber, kNumberFields.size()> fields;
    bool pairsEnabled = false;
    bool retuneEnabled = false;
    bool inductorSeriesEnabled = true;              // not while the inductors are wound on a core
    // A request is built only when all four number boxes are accepted. A blank box counts as
    // accepted.
    std::optional<filter::AnalysisRequest> request; // when every box is accepted
};

// Points of the plotted sweep, as the desktop window's (response/settings.hpp).
constexpr int kSweepPoints = 401;

// The enablement flags are worked out even when a box is rejected, so the page can grey controls
// out while the figures wait for a correction.
ReadConditions readConditions(int order, calc::LadderForm form, calc::DesignInputs inputs,
                              const ConditionTexts& texts) {
    ReadConditions read;
    // This list must be in the same order as kNumberFields, because each text is read with the
    // spec at the same index.
    const std::array<const std::string*, 4> typed{&texts.operating, &texts.power, &texts.inductorQ,
                                                  &texts.capacitorQ};
    bool accepted = true;
    for (std::size_t field = 0; field < kNumberFields.size(); ++field) {
        read.fields[field] = readNumberField(*typed[field], kNumberFields[field]);
        // Reading goes on past the first error, so every box gets its own message.
        accepted = accepted && read.fields[field].error.empty();
    }
    // Pairs only for capacitors taken from a series; re-tuning only for inductors that are wound.
    const std::optional<filter::ESeries> capacitors = seriesAt(texts.capacitorSeries);
    // Wound inductors take no series.
    const std::optional<filter::CoreRequest> winding = response::coreRequest(texts.core);
    // Any accepted core choice means wound inductors, and the inductor series is then both
    // disabled and ignored.
    read.inductorSeriesEnabled = !winding;
    const std::optional<filter::ESeries> inductors =
        winding ? std::nullopt : seriesAt(texts.inductorSeries);
    read.pairsEnabled = capacitors.has_value();
    // Re-tuning needs capacitors from a series and inductors that are not taken from a series,
    // either because they are wound or because no series is chosen.
    read.retuneEnabled = capacitors.has_value() && !inductors;
    // The flags are returned without a request, and callers then show no new figures.
    if (!accepted) {
        return read;
    }
    filter::AnalysisRequest request = filter::windowDesignRequest(order, form, inputs);
    request.build.capacitorSeries = capacitors;
    request.build.inductorSeries = inductors;
    // A checkbox the page sends as ticked while its control is disabled has no effect.
    request.build.parallelPairs = read.pairsEnabled && texts.parallelPairs;
    request.build.retuneInductors = read.retuneEnabled && texts.retune;
    // The indices follow kNumberFields. An empty operating frequency or power stays nullopt.
    request.operatingMHz = read.fields[0].value;
    request.powerW = read.fields[1].value;
    // A blank Q becomes 0. lossyLabel and commandLine both treat 0 as no Q given.
    request.losses.inductorQ = read.fields[2].value.value_or(0);
    request.losses.capacitorQ = read.fields[3].value.value_or(0);
    // The sweep runs one decade either side of the cutoff. For example, f = 7.1 gives 0.71 to 71
    // MHz in 401 points.
    request.sweep = filter::Sweep{inputs.f / 10, inputs.f * 10, kSweepPoints};
    // Set only when a core was chosen; otherwise nullopt.
    request.winding = winding;
    read.request = request;
    return read;
}

// Why the view cannot analyse a design the calculator accepted; empty when it can.
std::string designProblem(calc::DesignInputs inputs) {
    // Only the cutoff and the termination resistance are checked here; the number boxes are
    // checked in readConditions.
    std::vector<std::string> problems;
    if (!filter::inputRange(filter::Input::CutoffMHz).contains(inputs.f)) {
        problems.push_back("遮断周波数は " + rangeText(filter::Input::CutoffMHz));
    }
    if (!filter::inputRange(filter::Input::ResistanceOhm).contains(inputs.R)) {
        problems.push_back("終端抵抗は " + rangeText(filter::Input::ResistanceOhm));
    }
    if (problems.empty()) {
        return {};
    }
    // When both are out of range, the two messages are joined with "、".
    std::string joined = problems.front();
    for (std::size_t i = 1; i < problems.size(); ++i) {
        joined += "、" + problems[i];
    }
    return "このウィンドウで計算できるのは、" + joined +
           " の設計です。範囲内の値で計算し直すと表示します。";
}

// --- The tables: the desktop window's own texts (response/table_text.hpp), under their ids ---

TextTable withId(std::string id, response::TableText table) {
    // Attaches the page's id to a table and moves its texts across, field by field.
    return {std::move(id), std::move(table.title), std::move(table.headers), std::move(table.rows),
            std::move(table.note)};
}

std::vector<TextTable> tables(const filter::Analysis& analysis,
                              const filter::AnalysisRequest& request) {
    // The order of these tables is the order the page lists them; tolerance tables, when there are
    // any, are appended after them by responseViewJson.
    return {withId("partsTable", response::partsTableText(analysis, request)),
            withId("harmonicsTable", response::harmonicsTableText(analysis, request)),
            withId("passbandTable", response::passbandTableText(analysis, request))};
}

// One table as JSON; each row is an array of cell strings.
std::string tableJson(const TextTable& table) {
    return Object()
        .add("id", quoted(table.id))
        .add("title", quoted(table.title))
        .add("headers", stringArray(table.headers))
        .add("rows", array(table.rows, stringArray))
        .add("note", quoted(table.note))
        .done();
}

// --- The plot: curves and markers as the desktop draws them, its grid and the grid's labels ---

// The plot's nominal size in the page's pixels, for spacing the grid lines as the desktop spaces
// them at its usual size; the page scales the drawing to its room.
constexpr double kPlotWidth = 640;
// The height of each of the plot's two panels in page pixels, used to space the level lines.
constexpr double kPanelHeight = 220;
// The least spacing between level lines, so that their labels do not collide.
constexpr double kLabelPixels = 36; // two lines of the label font between level lines

struct Curve {
    std::string label;
    std::string colour; // the desktop's (response/response_plot.cpp)
    std::string dash;   // "solid", "dash" or "dashdot"
    std::vector<filter::ResponsePoint> points;
};

std::string seriesText(filter::ESeries series) {
    return std::string(filter::seriesName(series));
}

// For example, QL 200 and QC 1000 give "QL 200, QC 1000" inside the brackets; a Q of 0 is left
// out.
std::string lossyLabel(const filter::Losses& losses) {
    std::string parts;
    if (losses.inductorQ > 0) {
        parts = "QL " + compact(losses.inductorQ, 6);
    }
    if (losses.capacitorQ > 0) {
        parts += (parts.empty() ? "" : ", ") + ("QC " + compact(losses.capacitorQ, 6));
    }
    return "損失あり（" + parts + "）";
}

// The design as computed, the ladder as built when a series is chosen, and the analysed ladder
// with its losses when a Q is given; each drawn only when it differs from the ones before.
std::vector<Curve> curves(const filter::Analysis& analysis,
                          const filter::AnalysisRequest& request) {
    // All curves share the frequencies of analysis.response. The `points` lambda reuses
    // analysis.response for the one ladder it belongs to and sweeps every other ladder afresh at
    // the same frequencies. That one ladder is the lossy one when a Q is given, else the built
    // one, else the design. The order of the curves — design, built, lossy, then measured — is
    // what detailJson relies on.
    const bool lossy = !request.losses.lossless();
    std::vector<double> frequencies;
    for (const filter::ResponsePoint& point : analysis.response) {
        frequencies.push_back(point.frequencyMHz);
    }
    auto points = [&](const filter::LadderDesign& ladder, const filter::Losses& losses,
                      bool isAnalysed) {
        return isAnalysed ? analysis.response : filter::sweep(ladder, frequencies, losses);
    };
    std::vector<Curve> out;
    // The design curve is swept without losses; it reuses the analysed response only when nothing
    // is built and nothing is lossy.
    out.push_back(
        {"設計値", "#3a86ff", "solid", points(analysis.design, {}, !analysis.built && !lossy)});
    if (analysis.built) {
        // The built ladder is swept without losses; with losses it is recomputed rather than
        // reused.
        out.push_back({response::builtCurveLabel(request.build, analysis.wound), "#e66a00", "dash",
                       points(analysis.built->ladder, {}, !lossy)});
    }
    if (lossy) {
        out.push_back({lossyLabel(request.losses), "#1fa34a", "dashdot",
                       points(analysis.analysed(), request.losses, true)});
    }
    // The measured curves come last and are drawn dotted, in the colour and under the label that
    // measuredCurves gives them.
    for (MeasuredCurve& measured : measuredCurves(request)) {
        out.push_back({measured.label, measured.colour, "dot", std::move(measured.points)});
    }
    return out;
}

// A grid value with as many decimals as its step needs, trailing zeros dropped: −120, −0.5.
std::string dbLabel(double db, double step) {
    // The number of decimals is −floor(log10(step)), never below 0. A step of 10 gives 0 decimals
    // and a step of 0.5 gives 1 (log10 is −0.301, its floor is −1). The 1e-9 nudge keeps a log10
    // that lands a hair below a whole number, as it can for 0.1, from costing an extra decimal.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    std::string digits = formats::fixedNumber(std::abs(db), decimals);
    if (digits.find('.') != std::string::npos) {
        // Only fractional texts lose their trailing zeros, so "120" stays as it is while "0.50"
        // would become "0.5" and "1.0" would become "1".
        digits.erase(digits.find_last_not_of('0') + 1);
        if (digits.back() == '.') {
            digits.pop_back();
        }
    }
    // A value that rounds to "0" gets no minus sign, so no "−0" is printed.
    return db < 0 && digits != "0" ? std::string(kMinus) + digits : digits;
}

std::string levelJson(response::Span span) {
    // The grid step depends on the span in dB and on how many label heights fit into the panel.
    const double step = response::gridStep(span.size(), kPanelHeight, kLabelPixels);
    // The level values from span.low to span.high at that step, as response::gridValues gives
    // them.
    const std::vector<double> values = response::gridValues(span.low, span.high, step);
    return Object()
        .add("low", number(span.low))
        .add("high", number(span.high))
        .add("lines", array(values,
                            [step](double db) {
                                return Object()
                                    .add("db", number(db))
                                    .add("label", quoted(dbLabel(db, step)))
                                    .done();
                            }))
        .done();
}

// The passband in detail, as the desktop plot's panel beside |S21| (response/response_plot.cpp):
// 0 to −3 dB on an even frequency axis from 0 Hz to a round value a little past where the first
// curve leaves it downwards, each curve computed afresh along that axis.
constexpr response::Span kDetailDb{-3.25, 0.25};
constexpr double kDetailStepDb = 0.5;
constexpr double kDetailWidth = 220;
constexpr int kDetailPoints = 200;

// The detail axis ends a little past the first drop below −3.25 dB. Each drawn curve gives the
// frequency of its first point under that level, and the largest of these is kept. If no curve
// drops, the sweep's top is used instead. Either value then gets a 10 % margin.
std::string detailJson(const std::vector<Curve>& drawn, const filter::Analysis& analysis,
                       const filter::AnalysisRequest& request) {
    double edge = 0;
    for (const Curve& curve : drawn) {
        for (const filter::ResponsePoint& point : curve.points) {
            // Only the first crossing of each curve counts, so a curve that recovers after
            // dropping does not push the axis further out.
            if (point.s21Db() < kDetailDb.low) {
                edge = std::max(edge, point.frequencyMHz);
                break;
            }
        }
    }
    // The sweep is always set by readConditions, so the dereference holds. For example, a drop at
    // 7.5 MHz gives 8.25 MHz.
    edge = (edge > 0 ? edge : request.sweep->toMHz) * 1.1;
    const double step = response::gridStep(edge, kDetailWidth, 40);
    // The end of the axis is rounded up to a whole number of grid steps. For example, 8.25 with a
    // step of 1 gives 9.
    const double to = std::ceil(edge / step) * step;
    // The ladders of the curves, in their order: as designed, as built, with losses.
    std::vector<std::pair<const filter::LadderDesign*, filter::Losses>> ladders{
        {&analysis.design, {}}};
    // The ladder list must follow the same order and count as the model curves in `curves`,
    // because the measured curves in `drawn` are found from index ladders.size() onwards.
    if (analysis.built) {
        ladders.emplace_back(&analysis.built->ladder, filter::Losses{});
    }
    if (!request.losses.lossless()) {
        ladders.emplace_back(&analysis.analysed(), request.losses);
    }
    std::string curvesJson = "[";
    for (const auto& [ladder, losses] : ladders) {
        // Each curve is a JSON array of [MHz, dB] pairs; a comma goes before every curve but the
        // first.
        curvesJson += curvesJson.size() == 1 ? "[" : ",[";
        // The 200 points run from to/200 up to `to` itself, so 0 Hz is not among them.
        for (int index = 1; index <= kDetailPoints; ++index) {
            const double mhz = to * index / kDetailPoints;
            curvesJson += index == 1 ? "[" : ",[";
            curvesJson += number(mhz) + "," + number(filter::respond(*ladder, mhz, losses).s21Db());
            curvesJson += ']';
        }
        curvesJson += ']';
    }
    // The measured curves after the design's, each point between the measured ones.
    for (std::size_t index = ladders.size(); index < drawn.size(); ++index) {
        curvesJson += curvesJson.size() == 1 ? "[" : ",[";
        for (int at = 1; at <= kDetailPoints; ++at) {
            const double mhz = to * at / kDetailPoints;
            curvesJson += at == 1 ? "[" : ",[";
            curvesJson +=
                number(mhz) + "," + number(measuredPointAt(drawn[index].points, mhz).s21Db());
            curvesJson += ']';
        }
        curvesJson += ']';
    }
    curvesJson += ']';
    // The level lines at every 0.5 dB across the detail's span, from −3.25 to 0.25 dB.
    const std::vector<double> levels =
        response::gridValues(kDetailDb.low, kDetailDb.high, kDetailStepDb);
    return Object()
        .add("toMHz", number(to))
        .add("title", quoted("通過域 |S21| (dB)"))
        .add("low", number(kDetailDb.low))
        .add("high", number(kDetailDb.high))
        .add("frequencyLines", array(response::gridValues(0, to, step),
                                     [](double mhz) {
                                         return Object()
                                             .add("mhz", number(mhz))
                                             .add("label", quoted(compact(mhz, 6)))
                                             .done();
                                     }))
        .add("levelLines", array(levels,
                                 [](double db) {
                                     return Object()
                                         .add("db", number(db))
                                         .add("label", quoted(dbLabel(db, kDetailStepDb)))
                                         .done();
                                 }))
        .add("halfPowerDb", number(-3))
        .add("curves", curvesJson)
        .done();
}

// The tolerance run's 5 to 95 % band, as the desktop's plot shades it: [MHz, |S21| 5 %, 95 %,
// return loss 5 %, 95 %] at each point of the sweep.
std::string bandJson(const filter::MonteCarlo& run) {
    // One row per frequency of the run. The p5 and p95 arrays are read at the same index, so they
    // must be as long as frequenciesMHz.
    std::string points = "[";
    for (std::size_t i = 0; i < run.frequenciesMHz.size(); ++i) {
        points += i == 0 ? "[" : ",[";
        points += number(run.frequenciesMHz[i]) + "," + number(run.s21Db.p5[i]) + "," +
                  number(run.s21Db.p95[i]) + "," + number(run.returnLossDb.p5[i]) + "," +
                  number(run.returnLossDb.p95[i]) + "]";
    }
    // 64/255 makes the band about one quarter opaque.
    return Object()
        .add("label", quoted(response::kToleranceBandLabel))
        // The as-built curve's orange a quarter opaque, as the desktop's plot fills it.
        .add("colour", quoted("#e66a00"))
        .add("opacity", number(64.0 / 255))
        .add("points", points + "]")
        .done();
}

// Collects the drawn curves, the dB span they need, the grids, the markers and the detail panel
// into one JSON object for the page.
std::string plotJson(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                     const filter::MonteCarlo* run) {
    const std::vector<Curve> drawn = curves(analysis, request);
    // Starting at 0 keeps 0 dB inside the fitted transmission span, whatever the curves reach.
    // Non-finite levels are skipped.
    double lowest = 0;
    double highest = -std::numeric_limits<double>::infinity();
    for (const Curve& curve : drawn) {
        for (const filter::ResponsePoint& point : curve.points) {
            const double db = point.s21Db();
            if (std::isfinite(db)) {
                lowest = std::min(lowest, db);
                highest = std::max(highest, db);
            }
        }
    }
    const double from = request.sweep->fromMHz;
    const double to = request.sweep->toMHz;
    std::vector<std::pair<double, std::string>> markers;
    // The markers need an operating frequency. Without one there is neither f0 nor any harmonic
    // marker.
    if (request.operatingMHz) {
        markers.emplace_back(*request.operatingMHz, "f0");
        for (const filter::HarmonicAttenuation& harmonic : analysis.harmonics) {
            // A harmonic is labelled by its multiple, so the second harmonic reads "2f0".
            markers.emplace_back(harmonic.frequencyMHz, std::to_string(harmonic.multiple) + "f0");
        }
    }
    // Each plotted point is [MHz, |S21| dB, return loss dB]. number() turns a non-finite figure
    // into null.
    const auto pointJson = [](const filter::ResponsePoint& point) {
        return "[" + number(point.frequencyMHz) + "," + number(point.s21Db()) + "," +
               number(point.returnLossDb()) + "]";
    };
    return Object()
        .add("fromMHz", number(from))
        .add("toMHz", number(to))
        .add("transmission", levelJson(response::fittedTransmission(lowest, highest)))
        .add("returnLoss", levelJson(response::returnLossRange()))
        .add("frequencyLines",
             array(response::frequencyGrid(from, to, kPlotWidth),
                   [](const response::FrequencyLine& line) {
                       return Object()
                           .add("mhz", number(line.frequencyMHz))
                           .add("major", boolean(line.major))
                           .add("label", quoted(line.labelled ? megahertz(line.frequencyMHz) : ""))
                           .done();
                   }))
        .add("curves", array(drawn,
                             [&pointJson](const Curve& curve) {
                                 return Object()
                                     .add("label", quoted(curve.label))
                                     .add("colour", quoted(curve.colour))
                                     .add("dash", quoted(curve.dash))
                                     .add("points", array(curve.points, pointJson))
                                     .done();
                             }))
        .add("markers", array(markers,
                              [](const std::pair<double, std::string>& marker) {
                                  return Object()
                                      .add("mhz", number(marker.first))
                                      .add("label", quoted(marker.second))
                                      .done();
                              }))
        .add("detail", detailJson(drawn, analysis, request))
        .add("band", run && run->frequenciesMHz.size() == analysis.response.size() ? bandJson(*run)
                                                                                   : "null")
        .add("titles", stringArray({"|S21| (dB)", "リターンロス (dB)", "周波数 (MHz)"}))
        .add("name", quoted("周波数特性のグラフ（上: |S21|、下: リターンロス）"))
        .add("detailName", quoted("通過域の|S21|の詳細（0 Hz から、0〜−3 dB）"))
        .done();
}

// --- Saves: the command line's formats, under the desktop's file names ---

struct SaveFormat {
    // Which file this row describes, as saveFormat and fileText match it.
    SaveKind kind;
    const char* name;
    // The page's button text.
    const char* button;
    const char* title;
    // The file name's ending, appended by fileName.
    const char* suffix;
    // The MIME type the page gives the download.
    const char* type;
    // The value passed to the command line's --format.
    const char* cliFormat;
};

// The desktop's saves (response/file_export.cpp) that a browser can give as downloads, and the
// JSON report beside them; the plot's PNG and SVG are the desktop painter's and are not here.
// clang-format off
constexpr std::array kSaves{
    SaveFormat{SaveKind::Spice, "spice", "SPICEネットリスト…", "SPICEネットリストを保存", ".cir",
               "text/plain", "spice"},
    SaveFormat{SaveKind::Touchstone, "touchstone", "Touchstone (.s2p)…", "Touchstoneファイルを保存",
               ".s2p", "text/plain", "s2p"},
    SaveFormat{SaveKind::Csv, "csv", "CSV…", "CSVを保存", ".csv", "text/csv", "csv"},
    SaveFormat{SaveKind::Json, "json", "JSON…", "JSONを保存", ".json", "application/json", "json"},
};
// clang-format on

const SaveFormat& saveFormat(SaveKind kind) {
    // The result is dereferenced unchecked, so `kind` must be one of the four rows of kSaves. Each
    // kind that fileText handles has a row.
    return *std::find_if(kSaves.begin(), kSaves.end(),
                         [kind](const SaveFormat& format) { return format.kind == kind; });
}

// For example, "C" with E12 gives "_C-E12"; no series gives nothing.
std::string seriesPart(const char* prefix, const std::optional<filter::ESeries>& series) {
    return series ? std::string("_") + prefix + "-" + seriesText(*series) : std::string();
}

// "lpf5_pi_7.1MHz_50ohm_C-E12.cir", as the desktop suggests it: ASCII only.
std::string fileName(const filter::AnalysisRequest& request, SaveKind kind) {
    // Inductors from a series add a part after the capacitors'. For example, with E24 inductors
    // the name ends in "_C-E12_L-E24.cir". A T ladder writes "t" where the example has "pi".
    return "lpf" + std::to_string(request.order) + "_" +
           (request.form == calc::LadderForm::T ? "t" : "pi") + "_" + megahertz(request.cutoffMHz) +
           "MHz_" + compact(request.resistance, 6) + "ohm" +
           seriesPart("C", request.build.capacitorSeries) +
           seriesPart("L", request.build.inductorSeries) + saveFormat(kind).suffix;
}

// The horomeru-cli options that describe the same analysis, without --format; nullopt where the
// command line has no way to say it (inductors of another series than the capacitors, or without
// capacitors from a series; a power without an operating frequency).
std::optional<std::string> commandLine(const filter::AnalysisRequest& request,
                                       const ConditionTexts& conditions, bool tolerance) {
    // Inductors from a series are accepted only when their series is the capacitors' own. That
    // also refuses inductors from a series when the capacitors have none.
    const filter::BuildOptions& build = request.build;
    if ((build.inductorSeries && build.inductorSeries != build.capacitorSeries) ||
        (request.powerW && !request.operatingMHz)) {
        return std::nullopt;
    }
    // Numbers use the shortest text that reads back as the same double, so the command gives the
    // same inputs exactly.
    const auto text = [](double value) { return formats::shortestNumber(value); };
    std::string line = "horomeru-cli -f " + text(request.cutoffMHz) + " -r " +
                       text(request.resistance) + " -n " + std::to_string(request.order) +
                       " --form " + (request.form == calc::LadderForm::T ? "t" : "pi") +
                       givenDesignOptions(conditions);
    // The series options are written only under --series. "--inductors series" never needs its own
    // series name, because the check above ensures it is the capacitors' series.
    if (build.capacitorSeries) {
        line += " --series " + seriesText(*build.capacitorSeries);
        line += build.inductorSeries ? " --inductors series" : "";
        line += build.parallelPairs ? " --pairs" : "";
        line += build.retuneInductors ? " --retune" : "";
    }
    line += coreOptions(conditions);
    if (request.operatingMHz) {
        line += " --operating " + text(*request.operatingMHz);
    }
    if (request.powerW) {
        line += " --power " + text(*request.powerW);
    }
    // A Q of 0, which is what a blank box becomes, is left out of the command.
    if (request.losses.inductorQ > 0) {
        line += " --q-inductor " + text(request.losses.inductorQ);
    }
    if (request.losses.capacitorQ > 0) {
        line += " --q-capacitor " + text(request.losses.capacitorQ);
    }
    // The sweep is written as "from:to:points". For example, 0.71 to 71 MHz in 401 points gives
    // "0.71:71:401". The tolerance options are added only when `tolerance` is set.
    return line + " --sweep " + text(request.sweep->fromMHz) + ":" + text(request.sweep->toMHz) +
           ":" + std::to_string(request.sweep->points) +
           (tolerance ? toleranceOptions(conditions, request) : std::string());
}

std::string fileText(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                     SaveKind kind, const filter::MonteCarlo* run) {
    // Each kind is written by the matching formats:: writer. Only the CSV and JSON reports take
    // the tolerance run.
    switch (kind) {
    case SaveKind::Spice:
        return formats::spiceNetlist(analysis, request);
    case SaveKind::Touchstone:
        return formats::touchstone(analysis, request);
    case SaveKind::Csv:
        return formats::csvReport(analysis, request, run);
    case SaveKind::Json:
        return formats::jsonReport(analysis, request, run);
    }
    // Reached only for a kind outside the enum's listed values; it gives an empty text.
    return {};
}

std::string title(int order, calc::LadderForm form, calc::DesignInputs inputs,
                  const ConditionTexts& conditions) {
    // A title from givenDesignTitle takes precedence over the one built from the order and inputs.
    if (std::optional<std::string> given = givenDesignTitle(order, form, inputs, conditions)) {
        return *given;
    }
    // The title built from the order, the form's name, the cutoff and the termination resistance.
    return std::to_string(order) + "次 " + std::string(naming::ladderFormName(form)) + " — " +
           megahertz(inputs.f) + " MHz, " + compact(inputs.R, 6) + " Ω";
}

struct Computed {
    ReadConditions read;
    // A design range message, or the message for an analysis that threw; empty when neither.
    std::string problem;
    // Present only when a request was built, there is no problem, and the analysis returned.
    std::optional<filter::Analysis> analysis;
};

// Every public entry point below calls this and recomputes from the raw texts. Nothing is cached
// here between calls.
Computed compute(int order, calc::LadderForm form, calc::DesignInputs inputs,
                 const ConditionTexts& conditions) {
    Computed out{readConditions(order, form, inputs, conditions), designProblem(inputs), {}};
    if (out.read.request && out.problem.empty()) {
        try {
            // A given design, when givenDesign finds one, is analysed in place of the window's own
            // ladder.
            const std::optional<filter::LadderDesign> given = givenDesign(order, form, conditions);
            out.analysis = given ? filter::analyse(*given, *out.read.request)
                                 : filter::analyse(*out.read.request);
        } catch (const std::exception&) {
            // Within the ranges checked before nothing throws; should it, no figure is shown.
            out.problem = "この条件では計算できませんでした。";
        }
    }
    return out;
}

} // namespace

// JSON that does not parse, or a top-level value that is not an object, gives the default
// conditions. Members are applied in order, so a name repeated later overwrites an earlier one.
ConditionTexts conditionsFromJson(std::string_view json) {
    ConditionTexts conditions;
    const auto read = formats::readJson(json);
    const auto* value = std::get_if<formats::JsonValue>(&read);
    const formats::JsonObject* members = value ? value->object() : nullptr;
    if (members) {
        for (const formats::JsonMember& member : *members) {
            readCondition(conditions, member.first, member.second);
        }
    }
    return conditions;
}

// The view's texts without JSON: the title, each box's error, and tables, file names and command
// line only when an analysis exists.
ViewTexts viewTexts(int order, calc::LadderForm form, calc::DesignInputs inputs,
                    const ConditionTexts& conditions) {
    const Computed computed = compute(order, form, inputs, conditions);
    ViewTexts texts;
    texts.title = title(order, form, inputs, conditions);
    for (std::size_t field = 0; field < kNumberFields.size(); ++field) {
        texts.fieldErrors[field] = computed.read.fields[field].error;
    }
    texts.accepted = computed.read.request.has_value();
    texts.status = computed.problem;
    if (computed.analysis) {
        const filter::Analysis& analysis = *computed.analysis;
        const filter::AnalysisRequest& request = *computed.read.request;
        texts.tables = tables(analysis, request);
        texts.matchWarning = response::matchWarningText(analysis, request);
        for (const SaveFormat& format : kSaves) {
            texts.fileNames.push_back(fileName(request, format.kind));
        }
        // The command line includes the tolerance options here, as responseViewJson's does.
        texts.commandLine = commandLine(request, conditions, true);
    }
    return texts;
}

// A NaN pointer means the pointer is not over the plot. `stepDecades` moves the frequency by
// powers of ten, so 0.1 multiplies it by about 1.259.
std::string readoutJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                        const ConditionTexts& conditions, double pointerMHz, double stepDecades) {
    const Computed computed = compute(order, form, inputs, conditions);
    if (!computed.analysis) {
        return "null";
    }
    const filter::AnalysisRequest& request = *computed.read.request;
    const double from = request.sweep->fromMHz;
    const double to = request.sweep->toMHz;
    // No pointer yet: the keys start from the middle of the sweep, as the desktop's plot does.
    double mhz = std::isnan(pointerMHz) ? std::sqrt(from * to) : pointerMHz;
    // Without a pointer the step starts from the sweep's geometric middle, √(from × to). For
    // example, 0.71 to 71 MHz gives 7.1 MHz.
    if (stepDecades != 0) {
        mhz *= std::pow(10.0, stepDecades);
    }
    // Neither a pointer nor a key step: only the prompt is returned, with a null frequency.
    if (std::isnan(pointerMHz) && stepDecades == 0) {
        return Object()
            .add("mhz", "null")
            .add("text",
                 quoted("グラフの上にポインタを置くか、グラフを選んで左右の矢印キーを押すと、"
                        "その周波数の値を表示します"))
            .done();
    }
    // A pointer or step past either end of the sweep reads at that end.
    mhz = std::clamp(mhz, from, to);
    // As the desktop's readout (response/response_plot.cpp): every curve at one frequency.
    std::string text = compact(mhz, 4) + " MHz";
    const filter::Analysis& analysis = *computed.analysis;
    // |S21| is shown with two decimals and the typographic minus, so −0.123 dB reads "−0.12". The
    // return loss has one decimal, or a dash when it is not finite.
    const auto addPoint = [&](const std::string& label, const filter::ResponsePoint& point) {
        const double s21 = point.s21Db();
        text += "　" + label + ": |S21| " +
                (s21 < 0 ? std::string(kMinus) + formats::fixedNumber(-s21, 2)
                         : formats::fixedNumber(s21, 2)) +
                " dB, リターンロス " + figureOrNone(point.returnLossDb(), oneDecimal) + " dB";
    };
    // Model curves are computed exactly at the readout's frequency rather than taken from the
    // nearest sweep point.
    const auto add = [&](const std::string& label, const filter::LadderDesign& ladder,
                         const filter::Losses& losses) {
        addPoint(label, filter::respond(ladder, mhz, losses));
    };
    // Same order as the plot's curves: design, built, lossy, then measured.
    add("設計値", analysis.design, {});
    if (analysis.built) {
        add(response::builtCurveLabel(request.build, analysis.wound), analysis.built->ladder, {});
    }
    if (!request.losses.lossless()) {
        add(lossyLabel(request.losses), analysis.analysed(), request.losses);
    }
    for (const MeasuredCurve& measured : measuredCurves(request)) {
        // Measured curves are read between their points, as the plot draws them.
        addPoint(measured.label, measuredPointAt(measured.points, mhz));
    }
    return Object().add("mhz", number(mhz)).add("text", quoted(text)).done();
}

// Builds the whole view in one answer. The title, drawing, box messages and enablement are always
// included. The plot, tables, tolerance state and saves are added only when an analysis exists.
std::string responseViewJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                             const ConditionTexts& conditions) {
    const Computed computed = compute(order, form, inputs, conditions);
    std::string fields = "[";
    for (std::size_t field = 0; field < kNumberFields.size(); ++field) {
        fields += field == 0 ? "" : ",";
        fields += Object()
                      .add("name", quoted(kNumberFields[field].name))
                      .add("error", quoted(computed.read.fields[field].error))
                      .done();
    }
    fields += ']';
    // The tolerance boxes' messages show whether or not a run is asked for, as on the desktop.
    const ToleranceRead tolerance = readTolerance(conditions);
    std::string toleranceFields = "[";
    for (std::size_t field = 0; field < response::kToleranceFields.size(); ++field) {
        toleranceFields += field == 0 ? "" : ",";
        toleranceFields += Object()
                               .add("name", quoted(response::kToleranceFields[field].objectName))
                               .add("error", quoted(tolerance.errors[field]))
                               .done();
    }
    toleranceFields += ']';
    // The view is built in stages, because the early returns below close it with fewer members.
    Object view;
    view.add("title", quoted(title(order, form, inputs, conditions)))
        .add("drawing", ladderDrawingJson(order, form, conditions))
        .add("fields", fields)
        .add("toleranceFields", toleranceFields)
        .add("enabled", Object()
                            .add("parallelPairs", boolean(computed.read.pairsEnabled))
                            .add("retune", boolean(computed.read.retuneEnabled))
                            .add("inductorSeries", boolean(computed.read.inductorSeriesEnabled))
                            .done())
        .add("accepted", boolean(computed.read.request.has_value()))
        .add("computed", boolean(computed.analysis.has_value()));
    // No request means a number box was rejected. The page is expected to keep the figures it
    // already shows.
    if (!computed.read.request) {
        // The figures of the last accepted conditions stay, as in the desktop window.
        return view
            .add("status", quoted("入力に誤りがあります。正しい値にすると計算し直します。"
                                  "表とグラフは前の条件のままです。"))
            .done();
    }
    // Status is the design range message, the failed-analysis message, or empty.
    view.add("status", quoted(computed.problem));
    // The design is outside the view's ranges, or the analysis threw: only the status is shown.
    if (!computed.analysis) {
        return view.done();
    }
    const filter::Analysis& analysis = *computed.analysis;
    const filter::AnalysisRequest& request = *computed.read.request;
    const std::optional<std::string> line = commandLine(request, conditions, true);
    // The tolerance run is found by the full conditions key, so any change to any condition refers
    // to a different run.
    const ToleranceView run = toleranceView(conditionsKey(order, form, inputs, conditions),
                                            analysis, request, conditions);
    std::vector<TextTable> shown = tables(analysis, request);
    // Tolerance tables are appended only once the run has a result.
    if (run.result) {
        for (TextTable& table : toleranceTables(*run.result)) {
            shown.push_back(std::move(table));
        }
    }
    // The plot's band is drawn from the same run result.
    return view.add("plot", plotJson(analysis, request, run.result))
        .add("tolerance", Object()
                              .add("on", boolean(run.on))
                              .add("summary", quoted(run.summary))
                              .add("running", boolean(run.running))
                              .add("done", std::to_string(run.done))
                              .add("total", std::to_string(run.total))
                              .done())
        .add("tables", array(shown, tableJson))
        .add("matchWarning", quoted(response::matchWarningText(analysis, request)))
        .add("saves", array(kSaves,
                            [&request](const SaveFormat& format) {
                                return Object()
                                    .add("kind", quoted(format.name))
                                    .add("button", quoted(format.button))
                                    .add("title", quoted(format.title))
                                    .add("file", quoted(fileName(request, format.kind)))
                                    .done();
                            }))
        .add("commandLine", line ? quoted(*line) : "null")
        .add("commandLineCaption", quoted("同じファイルを書くコマンド（--format の前まで）"))
        .done();
}

// Answers with the file's name, MIME type, text and command line, or with an error message when
// there is nothing to save.
std::string saveJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                     const ConditionTexts& conditions, SaveKind kind) {
    const Computed computed = compute(order, form, inputs, conditions);
    // No analysis, for any reason, means nothing to save.
    if (!computed.analysis) {
        return Object().add("error", quoted("表示できる計算結果がありません")).done();
    }
    const SaveFormat& format = saveFormat(kind);
    // The reports carry the tolerance run once it has ended, as the desktop's CSV does; the
    // netlist and Touchstone file have no room for it, nor their command lines.
    const bool report = kind == SaveKind::Csv || kind == SaveKind::Json;
    // Only an ended run held under these conditions' key goes into a report; otherwise `run` is
    // null and the report is written without it.
    const filter::MonteCarlo* run =
        report ? heldResult(conditionsKey(order, form, inputs, conditions)) : nullptr;
    // The tolerance options go into the command only when the file carries the run, so that the
    // command writes the same file.
    const std::optional<std::string> line =
        commandLine(*computed.read.request, conditions, run != nullptr);
    // A figure that cannot be written ends the save, and the error names the parameter and the
    // frequency instead.
    try {
        return Object()
            .add("file", quoted(fileName(*computed.read.request, kind)))
            .add("type", quoted(format.type))
            .add("text", quoted(fileText(*computed.analysis, *computed.read.request, kind, run)))
            .add("commandLine",
                 line ? quoted(*line + " --format " + format.cliFormat) : std::string("null"))
            .done();
    } catch (const formats::UnwritableFigure& figure) {
        // UnwritableFigure reports a parameter that is exactly 0 at some frequency, which the
        // Touchstone dB form cannot hold.
        return Object()
            .add("error", quoted(figure.parameter() + " が " + megahertz(figure.frequencyMHz()) +
                                 " MHz でちょうど 0 になり、Touchstone の dB では書けません"))
            .done();
    }
}

// Folds full-width digits first, so a number typed with a Japanese input method reads as ASCII.
ConditionNumber readConditionNumber(std::string_view text, filter::Input range,
                                    std::string_view example) {
    const std::string folded = foldedToAscii(text);
    // A blank box is accepted with no value and no message.
    if (folded.empty()) {
        return {};
    }
    // A text that numbers::readDoubleOrInfinity cannot read gets the message with the box's
    // example value.
    const std::optional<double> value = numbers::readDoubleOrInfinity(folded);
    if (!value) {
        return {std::nullopt, "数値を入力してください（例: " + std::string(example) + "）"};
    }
    // A parsed value outside the box's InputRange gets the range message and no value.
    if (!filter::inputRange(range).contains(*value)) {
        return {std::nullopt, rangeText(range) + " の範囲で入力してください"};
    }
    return {value, {}};
}

std::string conditionsKey(int order, calc::LadderForm form, calc::DesignInputs inputs,
                          const ConditionTexts& conditions) {
    std::string key = std::to_string(order) + (form == calc::LadderForm::T ? " t " : " pi ") +
                      formats::shortestNumber(inputs.f) + " " + formats::shortestNumber(inputs.R);
    for (const TextCondition& row : kTextConditions) {
        key += "\n";
        appendJsonString(key, conditions.*(row.member));
    }
    for (const ChoiceCondition& row : kChoiceConditions) {
        key += "\n" + std::to_string(conditions.*(row.member));
    }
    for (const FlagCondition& row : kFlagConditions) {
        key += conditions.*(row.member) ? "\n1" : "\n0";
    }
    return key;
}

// Advances the tolerance run for these conditions by one step and returns its JSON, or null when
// there is no analysis to run it on.
std::string monteCarloStepJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                               const ConditionTexts& conditions) {
    // The same key that responseViewJson and saveJson use to find the run.
    const std::string key = conditionsKey(order, form, inputs, conditions);
    // A run under way for these conditions goes on without the figures made again.
    if (std::optional<std::string> step = stepHeldRunJson(key)) {
        return *step;
    }
    // Only when no run is held are the figures computed, and the run is then started or stepped
    // from them.
    const Computed computed = compute(order, form, inputs, conditions);
    if (!computed.analysis) {
        return "null";
    }
    return stepToleranceJson(key, *computed.analysis, *computed.read.request, conditions);
}

namespace {

// One control of the conditions panel, as the page builds it.
struct PanelControl {
    // The enum's values index kKinds in controlJson, so the two must stay in the same order.
    enum Kind { Number, Choice, Check, Group } kind;
    const char* name;
    const char* caption;
    // Empty for controls that take their texts elsewhere.
    const char* description = "";
};

// The desktop window's order of the controls (response/response_window.cpp); a number box's
// texts are in kNumberFields.
// clang-format off
constexpr std::array kPanelControls{
    PanelControl{PanelControl::Number, "operatingFrequency", ""},
    PanelControl{PanelControl::Number, "power", ""},
    PanelControl{PanelControl::Choice, "capacitorSeries", "コンデンサのE系列"},
    PanelControl{PanelControl::Check, "parallelPairs", "コンデンサを2個並列にして値を合わせる",
                 "各コンデンサをE系列の値2個の並列にして、計算値に近づけます"},
    PanelControl{PanelControl::Choice, "inductorSeries", "インダクタのE系列"},
    PanelControl{PanelControl::Check, "retune", "インダクタンスを再計算",
                 "コンデンサをE系列の値にしたあと、その値に合わせて、"
                 "巻いて作るインダクタのインダクタンスを計算し直します"},
    PanelControl{PanelControl::Choice, "core", response::kCoreCaption, response::kCoreDescription},
    PanelControl{PanelControl::Number, "inductorQ", ""},
    PanelControl{PanelControl::Number, "capacitorQ", ""},
    // The tolerance analysis in a group of its own under the conditions, as the desktop's
    // (response/tolerance_panel.cpp); its number boxes' texts are response::kToleranceFields.
    PanelControl{PanelControl::Group, "toleranceConditions", response::kToleranceGroupCaption},
    PanelControl{PanelControl::Check, "monteCarlo", response::kMonteCarloCaption,
                 response::kMonteCarloDescription},
    PanelControl{PanelControl::Choice, "distribution", response::kDistributionCaption},
    PanelControl{PanelControl::Number, "capacitorTolerance", ""},
    PanelControl{PanelControl::Number, "inductorTolerance", ""},
    PanelControl{PanelControl::Number, "trials", ""},
    PanelControl{PanelControl::Number, "seed", ""},
    PanelControl{PanelControl::Number, "min2f0", ""},
    PanelControl{PanelControl::Number, "min3f0", ""},
    PanelControl{PanelControl::Number, "minReturnLoss", ""},
};
// clang-format on

// A choice's entries, the value first: what the page sends back for it.
std::string choicesJson(std::string_view name) {
    // The values are what readCondition takes back. For the series choices, "-1" maps to no series
    // and each index maps onto kSeries through seriesAt. Core keys are sent back as the core text.
    // A name not handled here gives an empty array.
    std::vector<std::pair<std::string, std::string>> choices;
    if (name == "capacitorSeries" || name == "inductorSeries") {
        choices.emplace_back("-1", "なし（計算値のまま）");
        for (std::size_t index = 0; index < kSeries.size(); ++index) {
            choices.emplace_back(std::to_string(index), seriesText(kSeries[index]));
        }
    } else if (name == "core") {
        // Each core choice's key becomes the value and its text the entry.
        for (response::CoreChoice& choice : response::coreChoices()) {
            choices.emplace_back(std::move(choice.key), std::move(choice.text));
        }
    } else if (name == "distribution") {
        // The distribution's entries are numbered in the order of response::kDistributionChoices.
        for (std::size_t index = 0; index < response::kDistributionChoices.size(); ++index) {
            choices.emplace_back(std::to_string(index), response::kDistributionChoices[index]);
        }
    }
    return array(choices, [](const std::pair<std::string, std::string>& choice) {
        return Object()
            .add("value", quoted(choice.first))
            .add("text", quoted(choice.second))
            .done();
    });
}

// Number controls take their texts from the tolerance fields first and then from kNumberFields.
// Every number name that is not a tolerance field must be listed in kNumberFields, because the
// search result is dereferenced unchecked.
std::string controlJson(const PanelControl& control) {
    if (control.kind == PanelControl::Number) {
        if (const response::ToleranceFieldText* field = toleranceField(control.name)) {
            return Object()
                .add("kind", quoted("number"))
                .add("name", quoted(field->objectName))
                .add("caption", quoted(field->caption))
                .add("unit", quoted(field->unit))
                .add("placeholder", quoted(field->placeholder))
                .add("description", quoted(field->description))
                .done();
        }
        const auto spec = std::find_if(
            kNumberFields.begin(), kNumberFields.end(),
            [&](const NumberFieldSpec& one) { return std::string_view(one.name) == control.name; });
        return Object()
            .add("kind", quoted("number"))
            .add("name", quoted(spec->name))
            .add("caption", quoted(spec->caption))
            .add("unit", quoted(spec->unit))
            .add("placeholder", quoted(spec->placeholder))
            .add("description", quoted(spec->description))
            .done();
    }
    Object json;
    // Indexed by PanelControl::Kind.
    constexpr std::array<const char*, 4> kKinds{"number", "choice", "check", "group"};
    json.add("kind", quoted(kKinds[static_cast<std::size_t>(control.kind)]))
        .add("name", quoted(control.name))
        .add("caption", quoted(control.caption))
        .add("description", quoted(control.description));
    // Only choice controls carry a "choices" list.
    if (control.kind == PanelControl::Choice) {
        json.add("choices", choicesJson(control.name));
    }
    return json.done();
}

} // namespace

// Fixed texts of the conditions panel, with the controls in kPanelControls order.
std::string conditionsPanelJson() {
    return Object()
        .add("caption", quoted("条件"))
        .add("controls", array(kPanelControls, controlJson))
        .add("hint", quoted("空欄の項目は計算に使いません（Qが空欄なら損失なし）"))
        .add("save", quoted("保存:"))
        .add("copyTables", quoted("表をコピー"))
        .add("close", quoted("閉じる"))
        .add("progressName", quoted(response::kProgressName))
        .add("resultsCaption", quoted(response::kToleranceResultsCaption))
        .done();
}

// The entries are, in order: one window entry per form, one "copy values" entry for the order, and
// one SPICE entry per form. `forms` must not be empty, because the values entry takes its first
// form.
std::string orderMenuJson(int order, bool ready) {
    const std::vector<calc::LadderForm> forms = naming::orderForms(order);
    const bool severalForms = forms.size() > 1;
    // As the desktop's menus (window/order_menus.cpp): the form's name first when the order has
    // two; an entry that cannot be used yet says what to do instead.
    const auto entry = [&](std::string what, calc::LadderForm form, bool opensWindow) {
        // The form's name goes first only when the order offers more than one form.
        if (severalForms) {
            what = std::string(naming::ladderFormName(form)) + "の" + what;
        }
        // A ready entry that opens a window ends in "…". An entry that is not ready gets the hint
        // instead and is sent disabled.
        return ready ? (opensWindow ? what + "…" : what) : what + "（先に計算してください）";
    };
    std::vector<std::string> entries;
    const auto add = [&](const std::string& text, std::string_view action, calc::LadderForm form) {
        entries.push_back(Object()
                              .add("text", quoted(text))
                              .add("action", quoted(action))
                              .add("form", quoted(form == calc::LadderForm::T ? "t" : "pi"))
                              .add("enabled", boolean(ready))
                              .done());
    };
    for (const calc::LadderForm form : forms) {
        add(entry("周波数特性と部品表", form, true), "open", form);
    }
    add(ready ? "値をコピー" : "値をコピー（先に計算してください）", "values", forms.front());
    for (const calc::LadderForm form : forms) {
        add(entry("SPICEネットリストをコピー", form, false), "spice", form);
    }
    // The entries, already written as objects, are joined into one JSON array.
    std::string out = "[";
    for (const std::string& one : entries) {
        out += (out.size() == 1 ? "" : ",") + one;
    }
    return out + ']';
}

// Tab-separated rows with a header, then the cutoff, the resistance and every element of every
// form of the order in shown units. "%.6g" writes 7.1 as "7.1" and 1234567 as "1.23457e+06".
std::string orderValuesText(int order, calc::DesignInputs inputs) {
    // Six significant digits, as the desktop copies them (QString::number's 'g' with 6).
    const auto six = [](double value) {
        std::array<char, 32> buffer{};
        std::snprintf(buffer.data(), buffer.size(), "%.6g", value);
        return std::string(buffer.data());
    };
    const auto row = [](const std::string& name, const std::string& value, std::string_view unit) {
        return name + "\t" + value + "\t" + std::string(unit) + "\n";
    };
    std::string text = row("項目", "値", "単位") + row("遮断周波数", six(inputs.f), "MHz") +
                       row("終端抵抗", six(inputs.R), "Ω");
    for (const calc::LadderForm form : naming::orderForms(order)) {
        // The same window arithmetic as the view's design, so the copied values match the ones
        // shown.
        const filter::LadderDesign design =
            filter::designLadder(order, form, inputs.f, inputs.R, filter::Arithmetic::Window);
        for (const filter::LadderElement& element : design.elements) {
            text += row(std::string(naming::ladderFormName(form)) + " " + element.name,
                        six(filter::inShownUnits(element.value, element.kind)),
                        naming::elementUnit(element.kind));
        }
    }
    return text;
}

// The netlist of the window's design with no conditions: no series, no losses, no operating point.
std::string orderSpiceText(int order, calc::LadderForm form, calc::DesignInputs inputs) {
    const filter::AnalysisRequest request = filter::windowDesignRequest(order, form, inputs);
    return formats::spiceNetlist(filter::analyse(request), request);
}

// Names both ranges, whichever input is out of range.
std::string designRangeWarning() {
    return "この入力では値を計算できません。\n遮断周波数 " + rangeText(filter::Input::CutoffMHz) +
           "、終端抵抗 " + rangeText(filter::Input::ResistanceOhm) +
           " の範囲で計算し直してください。";
}

namespace {

// SI prefixes by power of ten, for the unit a value reads best in (BIPM, The International System
// of Units, 9th edition, table 7).
struct Prefix {
    int exponent;
    const char* symbol;
};
// Ascending by exponent; fittingPrefix relies on this order.
constexpr std::array<Prefix, 6> kPrefixes{
    {{-15, "f"}, {-12, "p"}, {-9, "n"}, {-6, "µ"}, {-3, "m"}, {0, ""}}};

// A value to four significant digits: "2461" and the power of ten of the first digit (-8 for
// 2.461e-08); printf's exponent form rounds correctly, carry included.
struct Rounded {
    std::string digits;
    int exponent;
};

// "%.3e" rounds to four significant digits with the carry included. For example, 9.9996e-8 gives
// "1.000e-07", so the digits are "1000" and the exponent is -7. The digits are taken from fixed
// positions: the first character, then everything from the third character up to the 'e'.
Rounded rounded(double value) {
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.3e", value);
    const std::string text(buffer.data());
    const std::size_t e = text.find('e');
    return {text.substr(0, 1) + text.substr(2, e - 2), std::stoi(text.substr(e + 1))};
}

// The rounded value divided by 10^shift, as a plain decimal: every digit kept, zeros padded.
std::string decimal(const Rounded& value, int shift) {
    // The count of integer digits decides where the point goes. With digits "2461" and exponent
    // -8, a shift of -9 gives 2 integer digits and "24.61". A shift of -12 gives 5 and "24610". A
    // shift of -6 gives -1 and "0.02461".
    const int integerDigits = value.exponent - shift + 1;
    const auto size = static_cast<int>(value.digits.size());
    if (integerDigits >= size) {
        return value.digits + std::string(static_cast<std::size_t>(integerDigits - size), '0');
    }
    if (integerDigits > 0) {
        const auto split = static_cast<std::size_t>(integerDigits);
        return value.digits.substr(0, split) + "." + value.digits.substr(split);
    }
    return "0." + std::string(static_cast<std::size_t>(-integerDigits), '0') + value.digits;
}

const Prefix& fittingPrefix(int exponent) {
    // Values below 10^-15 still get femto, the first entry.
    const Prefix* chosen = &kPrefixes.front();
    for (const Prefix& prefix : kPrefixes) {
        // The last prefix not above the value's exponent wins. For example, exponent -8 takes nano
        // (-9), and any exponent of 0 or more takes no prefix.
        if (prefix.exponent <= exponent) {
            chosen = &prefix;
        }
    }
    return *chosen;
}

// The value in henry or farad as the desktop's tooltip writes it (window/result_box_display.cpp).
std::string computedValueText(double value, calc::ElementKind kind) {
    // For example, a capacitor of 2.461e-14 F fits femto and gives "24.61 fF". That is below the
    // capacitor's shown power of -12, so the text becomes "0.02461", the box's unit, and then
    // "24.61 fF" in brackets.
    const Rounded digits = rounded(value);
    const Prefix& fitting = fittingPrefix(digits.exponent);
    const char* base = kind == calc::ElementKind::Inductor ? "H" : "F";
    const std::string fitted = decimal(digits, fitting.exponent) + " " + fitting.symbol + base;
    // The power of ten of the box's unit, as this code takes it: 10^-6 for inductors and 10^-12
    // for capacitors.
    const int shown = kind == calc::ElementKind::Inductor ? -6 : -12;
    // The fitted text stands alone when its prefix already is the box's unit, or when the value is
    // at or above that unit.
    if (fitting.exponent == shown || digits.exponent >= shown) {
        return fitted;
    }
    // Below one of the box's unit, the box shows few digits or none: the same unit first, so
    // that ".02" meets 0.02461.
    return decimal(digits, shown) + " " + unitOf(kind) + "（" + fitted + "）";
}

} // namespace

// Rebuilds the slot's ladder and finds the element by name. An unknown name, or a design that
// throws, gives nullopt.
std::optional<std::string> computedValueLine(int order, const calc::ResultSlot& slot,
                                             calc::DesignInputs inputs) {
    try {
        const filter::LadderDesign design = filter::designLadder(
            order, slot.ladder, inputs.f, inputs.R, filter::Arithmetic::Window);
        for (const filter::LadderElement& element : design.elements) {
            if (element.name == slot.element) {
                return "計算値 " + computedValueText(element.value, slot.kind);
            }
        }
    } catch (const std::exception&) {
        // Inputs the boxes accept can still be too extreme for a ladder of doubles.
    }
    return std::nullopt;
}

// The request and the analysis, moved out of one compute call; either can be nullopt.
ViewAnalysis viewAnalysis(int order, calc::LadderForm form, calc::DesignInputs inputs,
                          const ConditionTexts& conditions) {
    Computed computed = compute(order, form, inputs, conditions);
    return {std::move(computed.read.request), std::move(computed.analysis)};
}

// Folds and parses as readConditionNumber does but without a range check. A blank text gives
// nullopt.
std::optional<double> conditionNumber(std::string_view typed) {
    const std::string folded = foldedToAscii(typed);
    return folded.empty() ? std::nullopt : numbers::readDoubleOrInfinity(folded);
}

std::optional<filter::ESeries> seriesOfChoice(int choice) {
    return seriesAt(choice);
}

// The inverse of seriesOfChoice. No series, or a series missing from kSeries, gives -1.
int choiceOfSeries(std::optional<filter::ESeries> series) {
    const auto at = std::find(kSeries.begin(), kSeries.end(), series);
    return at == kSeries.end() ? -1 : static_cast<int>(at - kSeries.begin());
}

// Choices are written as strings, as readCondition reads them, so conditionsFromJson reads this
// output back to the same conditions.
std::string conditionsToJson(const ConditionTexts& conditions) {
    Object json;
    for (const TextCondition& row : kTextConditions) {
        json.add(row.name, quoted(conditions.*(row.member)));
    }
    for (const ChoiceCondition& row : kChoiceConditions) {
        json.add(row.name, quoted(std::to_string(conditions.*(row.member))));
    }
    for (const FlagCondition& row : kFlagConditions) {
        json.add(row.name, boolean(conditions.*(row.member)));
    }
    return json.done();
}

void appendJsonString(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

} // namespace web
