// SPDX-License-Identifier: GPL-3.0-or-later
#include "naming/form_names.hpp"

#include "layout/input_panel.hpp"
#include "layout/order_panels.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <stdexcept>

namespace naming {
namespace {

std::string_view inputPanelCaption(std::string_view name) {
    for (const layout::ControlSpec& spec : layout::inputPanelControls()) {
        if (spec.name == name) {
            return spec.caption;
        }
    }
    throw std::out_of_range("the input panel has no control named " + std::string(name));
}

// An input box is named by the caption above it and the unit it is read in; the hints under it
// (range, half-width digits) become its description.
struct InputBox {
    std::string_view box;
    std::string_view caption;
    std::string_view unit;
    std::array<std::string_view, 2> hints;
};

constexpr std::array kInputBoxes{
    InputBox{"Text1", "Label2", "MHz", {"Label3", "Label6"}},
    InputBox{"Text2", "Label4", "Ω", {"Label5", "Label6"}},
};

std::string_view quantity(calc::ElementKind kind) {
    return kind == calc::ElementKind::Inductor ? "インダクタンス" : "キャパシタンス";
}

// Spoken units: "µH" and "pF" are read letter by letter by most Japanese voices.
std::string_view spokenUnit(calc::ElementKind kind) {
    return kind == calc::ElementKind::Inductor ? "マイクロヘンリー" : "ピコファラド";
}

// In every ladder of the window the inductors are in series and the capacitors shunt.
std::string_view role(calc::ElementKind kind) {
    return kind == calc::ElementKind::Inductor ? "直列インダクタ" : "並列コンデンサ";
}

std::string elements(const calc::ResultSlot& slot) {
    std::string text(slot.element);
    if (calc::standsForTwoElements(slot)) {
        text += "と";
        text += slot.mirror;
    }
    return text;
}

std::string joined(std::initializer_list<std::string_view> parts) {
    std::string text;
    for (const std::string_view part : parts) {
        text += part;
    }
    return text;
}

std::string resultBoxDescription(int order, const calc::ResultSlot& slot) {
    std::string text =
        joined({std::to_string(order), "次フィルタ ", ladderFormName(slot.ladder), "ラダーの",
                role(slot.kind), " ", elements(slot), " の計算値、単位 ", spokenUnit(slot.kind)});
    if (calc::standsForTwoElements(slot)) {
        text += joined({"（", slot.element, " と ", slot.mirror, " は同じ値）"});
    }
    return text;
}

// The ladder forms a plan fills, in the order they first appear: "T形" or "T形とπ形".
std::string formsOf(const calc::ResultPlan& plan) {
    std::string text;
    for (const calc::LadderForm form : orderForms(plan.order)) {
        text += text.empty() ? "" : "と";
        text += ladderFormName(form);
    }
    return text;
}

std::string computeButtonDescription(const calc::ResultPlan& plan) {
    return joined({std::to_string(plan.order), "次フィルタ ", formsOf(plan), "ラダーの素子値 ",
                   std::to_string(plan.resultSlots.size()),
                   " 個を計算し、結果欄に表示します（インダクタンス µH、キャパシタンス pF）"});
}

std::optional<calc::ElementKind> resultKind(std::string_view box) {
    for (const calc::ResultPlan& plan : calc::allPlans()) {
        for (const calc::ResultSlot& slot : plan.resultSlots) {
            if (slot.box == box) {
                return slot.kind;
            }
        }
    }
    return std::nullopt;
}

} // namespace

std::string_view ladderFormName(calc::LadderForm form) {
    return form == calc::LadderForm::T ? "T形" : "π形";
}

std::string_view elementUnit(calc::ElementKind kind) {
    return kind == calc::ElementKind::Inductor ? "µH" : "pF";
}

std::vector<calc::LadderForm> orderForms(int order) {
    std::vector<calc::LadderForm> forms;
    for (const calc::ResultSlot& slot : calc::planFor(order).resultSlots) {
        if (std::find(forms.begin(), forms.end(), slot.ladder) == forms.end()) {
            forms.push_back(slot.ladder);
        }
    }
    return forms;
}

std::string resultBoxAccessibleName(int order, const calc::ResultSlot& slot) {
    return joined({std::to_string(order), "次 ", ladderFormName(slot.ladder), " ", elements(slot),
                   " ", quantity(slot.kind), " (", elementUnit(slot.kind), ")"});
}

std::string_view formAccessibleName() {
    return layout::kApplicationTitle;
}

std::vector<ControlNames> formControlNames() {
    std::vector<ControlNames> names;
    for (const InputBox& input : kInputBoxes) {
        names.push_back(
            {input.box, joined({inputPanelCaption(input.caption), " (", input.unit, ")"}),
             joined({inputPanelCaption(input.hints[0]), inputPanelCaption(input.hints[1])})});
    }
    names.push_back({layout::kQuitButton, std::string(inputPanelCaption(layout::kQuitButton)),
                     joined({formAccessibleName(), "を終了します"})});
    for (const layout::ComputeButton& button : layout::computeButtons()) {
        names.push_back({button.control.name, std::string(button.control.caption),
                         computeButtonDescription(calc::planFor(button.order))});
    }
    for (const calc::ResultPlan& plan : calc::allPlans()) {
        for (const calc::ResultSlot& slot : plan.resultSlots) {
            names.push_back({slot.box, resultBoxAccessibleName(plan.order, slot),
                             resultBoxDescription(plan.order, slot)});
        }
    }
    return names;
}

bool holdsResult(std::string_view box) {
    return resultKind(box).has_value();
}

std::string resultToolTip(std::string_view box, std::string_view text) {
    const std::optional<calc::ElementKind> kind = resultKind(box);
    if (text.empty() || !kind) {
        return {};
    }
    return joined({text, " ", elementUnit(*kind)});
}

} // namespace naming
