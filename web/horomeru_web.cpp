// SPDX-License-Identifier: GPL-3.0-or-later
// The page's way into the calculation: one compute button run on the form's two input texts, the
// results handed back as plain JavaScript objects. Every number text is made here, in C++; the page
// only places the texts.
#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"

#include <emscripten/bind.h>
#include <emscripten/val.h>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using emscripten::val;

// The form as a calculation run sees a window: the two input texts in, the written boxes and the
// warnings out, in the order they came.
class PageForm : public calc::WindowOperations {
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

const calc::ResultSlot* slotOf(const calc::ResultPlan& plan, std::string_view box) {
    for (const calc::ResultSlot& slot : plan.resultSlots) {
        if (slot.box == box) {
            return &slot;
        }
    }
    return nullptr;
}

val shownText(const calc::ResultSlot& slot, const std::string& text) {
    val shown = val::object();
    shown.set("box", std::string(slot.box));
    shown.set("ladder", std::string(slot.ladder == calc::LadderForm::T ? "T" : "Pi"));
    shown.set("element", std::string(slot.element));
    shown.set("mirror", std::string(slot.mirror));
    shown.set("kind", std::string(slot.kind == calc::ElementKind::Inductor ? "L" : "C"));
    shown.set("text", text);
    return shown;
}

// orderTexts("7.1", "50", 3) gives {texts: [{box, ladder, element, mirror, kind, text}, …],
// warnings: []}; rejected inputs give the warnings and no texts; an order without a plan gives
// {error}.
val orderTexts(const std::string& frequency, const std::string& resistance, int order) {
    val result = val::object();
    try {
        const calc::ResultPlan& plan = calc::planFor(order);
        PageForm form(frequency, resistance);
        calc::CalculationRun(plan, form);
        val texts = val::array();
        for (const auto& [box, text] : form.written) {
            if (const calc::ResultSlot* slot = slotOf(plan, box)) {
                texts.call<void>("push", shownText(*slot, text));
            }
        }
        val warnings = val::array();
        for (const std::string& warning : form.warnings) {
            warnings.call<void>("push", warning);
        }
        result.set("texts", texts);
        result.set("warnings", warnings);
    } catch (const std::out_of_range& failure) {
        result.set("error", std::string(failure.what()));
    }
    return result;
}

} // namespace

EMSCRIPTEN_BINDINGS(horomeru) {
    emscripten::function("orderTexts", &orderTexts);
    emscripten::constant("lowestOrder", calc::kLowestOrder);
    emscripten::constant("highestOrder", calc::kHighestOrder);
}
