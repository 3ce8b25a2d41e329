// SPDX-License-Identifier: GPL-3.0-or-later
// The page's way into the calculation: a compute button's run on the form's two input texts, as
// the desktop window runs it (calc::CalculationRun through the window operations), and a result
// box's tooltip. Every number text is made here, in C++; the page only places the texts. Plain C
// functions that take and give UTF-8 strings (JSON for a run): the page calls them with ccall, and
// the module needs no code generated at run time, which the page's content security policy forbids.
#include "calc/calculation_run.hpp"
#include "calc/display_pattern.hpp"
#include "calc/result_plan.hpp"
#include "calc/window_operations.hpp"
#include "naming/form_names.hpp"
#include "web/band_view.hpp"
#include "web/design_view.hpp"
#include "web/measured_view.hpp"
#include "web/response_view.hpp"

#include <array>
#include <emscripten/emscripten.h>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The form as a calculation run sees a window: the two input texts in, the written boxes and the
// warnings out, in the order they came. The page shows the warnings one after the other, each
// once the previous one is closed, as the desktop's modal boxes come.
class PageForm final : public calc::WindowOperations {
  public:
    PageForm(std::string frequency, std::string resistance)
        : frequency_(std::move(frequency)), resistance_(std::move(resistance)) {}

    std::string readText(std::string_view box) override {
        return box == calc::kFrequencyInputBox ? frequency_ : resistance_;
    }
    void writeText(std::string_view box, std::string_view text) override {
        written.emplace_back(box, text);
    }
    void showWarning(std::string_view text) override { warnings.emplace_back(text); }

    std::vector<std::pair<std::string, std::string>> written;
    std::vector<std::string> warnings;

  private:
    std::string frequency_;
    std::string resistance_;
};

// Each order's last accepted inputs, as the desktop's order menus keep them: the response view,
// the copies and the tooltips' second line follow them.
std::array<std::optional<calc::DesignInputs>, calc::kHighestOrder + 1>& accepted() {
    static std::array<std::optional<calc::DesignInputs>, calc::kHighestOrder + 1> inputs{};
    return inputs;
}

std::optional<calc::DesignInputs> acceptedFor(int order) {
    if (order < calc::kLowestOrder || order > calc::kHighestOrder) {
        return std::nullopt;
    }
    return accepted()[static_cast<std::size_t>(order)];
}

// The order and slot whose box this is; nullptr for a box that holds no result.
std::pair<int, const calc::ResultSlot*> slotOf(std::string_view box) {
    for (const calc::ResultPlan& plan : calc::allPlans()) {
        for (const calc::ResultSlot& slot : plan.resultSlots) {
            if (slot.box == box) {
                return {plan.order, &slot};
            }
        }
    }
    return {0, nullptr};
}

// A result box's tooltip as the desktop's: its text with the unit and, while the box holds what
// the order's last run wrote, the value computed to four digits on a second line.
std::string toolTip(std::string_view box, std::string_view text) {
    std::string tip = naming::resultToolTip(box, text);
    const auto [order, slot] = slotOf(box);
    const std::optional<calc::DesignInputs> inputs = acceptedFor(order);
    if (tip.empty() || slot == nullptr || !inputs) {
        return tip;
    }
    const double value = calc::elementValue(*slot, *inputs, calc::omega(inputs->f));
    if (calc::formatWithPattern(value, slot->pattern) != text) {
        return tip;
    }
    if (const std::optional<std::string> line = web::computedValueLine(order, *slot, *inputs)) {
        tip += "\n" + *line;
    }
    return tip;
}

// The design the response view shows: the ladder its conditions carry (one the band panel
// recommended), or the order's last accepted run.
std::optional<calc::DesignInputs> viewInputs(int order, const web::ConditionTexts& conditions) {
    if (!conditions.designFamily.empty()) {
        return web::givenInputs(conditions);
    }
    return acceptedFor(order);
}

calc::LadderForm formOf(const char* name) {
    return std::string_view(name) == "pi" ? calc::LadderForm::Pi : calc::LadderForm::T;
}

// {"written": [[box, text, tooltip], …], "warnings": [text, …]}
std::string runJson(const PageForm& form) {
    std::string out = "{\"written\":[";
    for (std::size_t i = 0; i < form.written.size(); ++i) {
        const auto& [box, text] = form.written[i];
        out += i == 0 ? "[" : ",[";
        web::appendJsonString(out, box);
        out += ',';
        web::appendJsonString(out, text);
        out += ',';
        web::appendJsonString(out, toolTip(box, text));
        out += ']';
    }
    out += "],\"warnings\":[";
    for (std::size_t i = 0; i < form.warnings.size(); ++i) {
        out += i == 0 ? "" : ",";
        web::appendJsonString(out, form.warnings[i]);
    }
    return out + "]}";
}

// The answer lives until the next call; ccall copies it into a JavaScript string at once.
std::string& answer() {
    static std::string text;
    return text;
}

} // namespace

extern "C" {

// One click of the compute button of `order`: what it writes and the warnings it shows.
EMSCRIPTEN_KEEPALIVE const char* horomeru_run(int order, const char* frequency,
                                              const char* resistance) {
    PageForm form(frequency, resistance);
    if (const auto inputs = calc::CalculationRun(calc::planFor(order), form)) {
        accepted()[static_cast<std::size_t>(order)] = inputs;
    }
    answer() = runJson(form);
    return answer().c_str();
}

// The tooltip of a result box holding `text`, e.g. "1966.4 pF"; empty for an empty box.
EMSCRIPTEN_KEEPALIVE const char* horomeru_tool_tip(const char* box, const char* text) {
    answer() = toolTip(box, text);
    return answer().c_str();
}

// The entries of the context menu of an order's compute button and result boxes.
EMSCRIPTEN_KEEPALIVE const char* horomeru_order_menu(int order) {
    answer() = web::orderMenuJson(order, acceptedFor(order).has_value());
    return answer().c_str();
}

// The captions of the response view's conditions panel.
EMSCRIPTEN_KEEPALIVE const char* horomeru_conditions_panel() {
    answer() = web::conditionsPanelJson();
    return answer().c_str();
}

// The response view of one ladder of an order under the typed conditions (a JSON object of the
// boxes' texts, web::conditionsFromJson); "null" before the order's first accepted run.
EMSCRIPTEN_KEEPALIVE const char* horomeru_response(int order, const char* form,
                                                   const char* conditions) {
    const web::ConditionTexts read = web::conditionsFromJson(conditions);
    const std::optional<calc::DesignInputs> inputs = viewInputs(order, read);
    answer() = inputs ? web::responseViewJson(order, formOf(form), *inputs, read) : "null";
    return answer().c_str();
}

// One save of the response view: kind 0 SPICE, 1 Touchstone, 2 CSV, 3 JSON.
EMSCRIPTEN_KEEPALIVE const char* horomeru_save(int kind, int order, const char* form,
                                               const char* conditions) {
    const web::ConditionTexts read = web::conditionsFromJson(conditions);
    const std::optional<calc::DesignInputs> inputs = viewInputs(order, read);
    if (!inputs || kind < 0 || kind > static_cast<int>(web::SaveKind::Json)) {
        answer() = "null";
    } else {
        answer() =
            web::saveJson(order, formOf(form), *inputs, read, static_cast<web::SaveKind>(kind));
    }
    return answer().c_str();
}

// The plot's readout at a pointer's frequency (NaN: none yet), moved by a number of decades.
EMSCRIPTEN_KEEPALIVE const char* horomeru_readout(int order, const char* form,
                                                  const char* conditions, double pointerMHz,
                                                  double stepDecades) {
    const web::ConditionTexts read = web::conditionsFromJson(conditions);
    const std::optional<calc::DesignInputs> inputs = viewInputs(order, read);
    answer() = inputs
                   ? web::readoutJson(order, formOf(form), *inputs, read, pointerMHz, stepDecades)
                   : "null";
    return answer().c_str();
}

// The next few trials of the shown view's tolerance analysis: {"running", "done", "total"}; a
// run for other conditions is dropped and this one's started, so any change cancels the run.
EMSCRIPTEN_KEEPALIVE const char* horomeru_tolerance_step(int order, const char* form,
                                                         const char* conditions) {
    const std::optional<calc::DesignInputs> inputs = acceptedFor(order);
    answer() = inputs ? web::monteCarloStepJson(order, formOf(form), *inputs,
                                                web::conditionsFromJson(conditions))
                      : "null";
    return answer().c_str();
}

// What a copy entry of an order's menu puts on the clipboard: {"text"} or {"warning"}.
EMSCRIPTEN_KEEPALIVE const char* horomeru_copy(int order, const char* what, const char* form) {
    const std::optional<calc::DesignInputs> inputs = acceptedFor(order);
    std::string out = "{";
    if (!inputs) {
        answer() = "null";
        return answer().c_str();
    }
    try {
        const std::string text = std::string_view(what) == "values"
                                     ? web::orderValuesText(order, *inputs)
                                     : web::orderSpiceText(order, formOf(form), *inputs);
        web::appendJsonString(out, "text");
        out += ':';
        web::appendJsonString(out, text);
    } catch (const std::exception&) {
        // A design the boxes accept may lie beyond the engine's ranges; the user hears which.
        web::appendJsonString(out, "warning");
        out += ':';
        web::appendJsonString(out, web::designRangeWarning());
    }
    answer() = out + "}";
    return answer().c_str();
}

// The band panel's captions, presets and boxes.
EMSCRIPTEN_KEEPALIVE const char* horomeru_band_panel() {
    answer() = web::bandPanelJson();
    return answer().c_str();
}

// The band panel's comparison for its boxes' texts (a JSON object named by the boxes' ids).
EMSCRIPTEN_KEEPALIVE const char* horomeru_band(const char* boxes) {
    answer() = web::bandJson(boxes);
    return answer().c_str();
}

// 測定データを開く…: `text`, the bytes of the file `name`, as a measured file of the view of
// `order` and `form`: {"error"} naming the file and line, or {} once it is read.
EMSCRIPTEN_KEEPALIVE const char* horomeru_measured_open(int order, const char* form,
                                                        const char* name, const char* text) {
    const std::string refusal = web::openMeasured(order, formOf(form), name, text);
    answer() = "{";
    if (!refusal.empty()) {
        web::appendJsonString(answer(), "error");
        answer() += ':';
        web::appendJsonString(answer(), refusal);
    }
    answer() += '}';
    return answer().c_str();
}

// 測定データを消す: the view's measured files all go.
EMSCRIPTEN_KEEPALIVE const char* horomeru_measured_clear(int order, const char* form) {
    web::clearMeasured(order, formOf(form));
    answer() = "null";
    return answer().c_str();
}

// The measured files' panel of the view: their titles, comparisons and fits.
EMSCRIPTEN_KEEPALIVE const char* horomeru_measured(int order, const char* form,
                                                   const char* conditions) {
    const std::optional<calc::DesignInputs> inputs = acceptedFor(order);
    answer() = inputs ? web::measuredPanelJson(order, formOf(form), *inputs,
                                               web::conditionsFromJson(conditions))
                      : "null";
    return answer().c_str();
}

// 設計を保存…: the design file of the view, the form's two input texts and the note given.
EMSCRIPTEN_KEEPALIVE const char* horomeru_design_save(int order, const char* form,
                                                      const char* conditions, const char* frequency,
                                                      const char* resistance, const char* note) {
    const std::optional<calc::DesignInputs> inputs = acceptedFor(order);
    answer() = inputs ? web::designSaveJson(order, formOf(form), *inputs,
                                            web::conditionsFromJson(conditions), frequency,
                                            resistance, note)
                      : "null";
    return answer().c_str();
}

// 設計を開く…: what the file `name` holding `text` asks the page to type, compute and set.
EMSCRIPTEN_KEEPALIVE const char* horomeru_design_open(const char* name, const char* text) {
    answer() = web::designOpenJson(name, text);
    return answer().c_str();
}

// The build sheet's texts for 印刷…; "null" while nothing is computed.
EMSCRIPTEN_KEEPALIVE const char* horomeru_sheet(int order, const char* form, const char* conditions,
                                                const char* note) {
    const std::optional<calc::DesignInputs> inputs = acceptedFor(order);
    answer() = inputs ? web::sheetJson(order, formOf(form), *inputs,
                                       web::conditionsFromJson(conditions), note)
                      : "null";
    return answer().c_str();
}

// The captions of the view's row of files: the design file and the build sheet.
EMSCRIPTEN_KEEPALIVE const char* horomeru_design_row() {
    answer() = web::designRowJson();
    return answer().c_str();
}

} // extern "C"
