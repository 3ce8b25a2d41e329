// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/band_view.hpp"

#include "filter/band_design.hpp"
#include "filter/family_design.hpp"
#include "filter/prototype.hpp"
#include "formats/json_reader.hpp"
#include "formats/ladder_names.hpp"
#include "formats/number_output.hpp"
#include "naming/form_names.hpp"
#include "numbers/number_reading.hpp"
#include "response/band_text.hpp"

#include <array>
#include <stdexcept>
#include <vector>

namespace web {
namespace {

using response::kBandFields;
using response::kBandPanelTexts;

std::string quoted(std::string_view text) {
    std::string out;
    appendJsonString(out, text);
    return out;
}

// {"a": …} from written values, in the order added.
class Members {
  public:
    Members& add(std::string_view key, const std::string& json) {
        text_ += text_.size() == 1 ? "" : ",";
        appendJsonString(text_, key);
        text_ += ':' + json;
        return *this;
    }
    Members& text(std::string_view key, std::string_view value) { return add(key, quoted(value)); }
    std::string done() const { return text_ + '}'; }

  private:
    std::string text_ = "{";
};

std::string joined(const std::vector<std::string>& items) {
    std::string out = "[";
    for (const std::string& item : items) {
        out += (out.size() == 1 ? "" : ",") + item;
    }
    return out + ']';
}

std::string textArray(const std::vector<std::string>& texts) {
    std::vector<std::string> items;
    for (const std::string& text : texts) {
        items.push_back(quoted(text));
    }
    return joined(items);
}

constexpr std::array kForms{calc::LadderForm::T, calc::LadderForm::Pi};

std::string_view formValue(calc::LadderForm form) {
    return form == calc::LadderForm::T ? "t" : "pi";
}

// A number the command line reads back as the same double.
std::string exact(double value) {
    return formats::shortestNumber(value);
}

std::optional<double> numberOf(const std::string& text) {
    return numbers::readDouble(text);
}

std::optional<filter::Family> familyOf(std::string_view name) {
    for (const filter::Family family :
         {filter::Family::Butterworth, filter::Family::Chebyshev, filter::Family::Elliptic}) {
        if (formats::familyName(family) == name) {
            return family;
        }
    }
    return std::nullopt;
}

// The response view's conditions for the recommended design: the band's top edge as the
// operating frequency and the power, as the desktop's panel opens its window, and the ladder.
std::string openJson(const filter::BandComparison& comparison, const std::string& powerText) {
    const filter::FamilyCandidate& c = comparison.candidates[*comparison.recommended];
    Members conditions;
    conditions
        .text("operatingFrequency", formats::compactNumber(comparison.requirements.highMHz, 6))
        .text("power", powerText)
        .text("designFamily", formats::familyName(c.family))
        .text("designCutoff", exact(c.cutoffMHz))
        .text("designResistance", exact(c.design.resistance));
    if (c.family != filter::Family::Butterworth) {
        conditions.text("designReturnLoss", exact(comparison.requirements.returnLossDb));
    }
    if (c.family == filter::Family::Elliptic) {
        conditions.text("designStopbandEdge", exact(c.stopbandEdgeMHz));
    }
    return Members()
        .add("order", std::to_string(c.order))
        .text("form", formValue(c.design.form))
        .add("conditions", conditions.done())
        .done();
}

// 計算機に適用: the texts the desktop types into the calculator's boxes (window/order_menus.cpp).
std::string applyJson(const filter::BandComparison& comparison) {
    const filter::FamilyCandidate& c = comparison.candidates[*comparison.recommended];
    if (c.family != filter::Family::Butterworth) {
        return "null";
    }
    return Members()
        .text("frequency", formats::compactNumber(response::calculatorCutoffMHz(c), 6))
        .text("resistance", formats::compactNumber(c.design.resistance, 6))
        .add("order", std::to_string(c.order))
        .done();
}

} // namespace

std::string bandPanelJson() {
    const response::BandPanelTexts& t = kBandPanelTexts;
    std::vector<std::string> presets;
    for (const filter::BandPreset& preset : filter::kBandPresets) {
        presets.push_back(Members()
                              .text("text", response::bandPresetLabel(preset))
                              .text("low", formats::compactNumber(preset.lowMHz, 6))
                              .text("high", formats::compactNumber(preset.highMHz, 6))
                              .done());
    }
    std::vector<std::string> fields;
    for (const response::BandFieldText& field : kBandFields) {
        fields.push_back(Members()
                             .text("name", field.name)
                             .text("caption", field.caption)
                             .text("unit", field.unit)
                             .text("initial", field.initial)
                             .text("description", field.description)
                             .done());
    }
    std::vector<std::string> forms;
    for (const calc::LadderForm form : kForms) {
        forms.push_back(Members()
                            .text("value", formValue(form))
                            .text("text", naming::ladderFormName(form))
                            .done());
    }
    return Members()
        .text("title", t.title)
        .text("conditions", t.conditions)
        .text("preset", t.preset)
        .text("anyBand", t.anyBand)
        .add("presets", joined(presets))
        .add("initialPreset", std::to_string(response::kInitialBandPreset))
        .add("fields", joined(fields))
        .text("form", t.form)
        .add("forms", joined(forms))
        .text("table", t.table)
        .add("headers", textArray(response::bandTableHeaders()))
        .text("note", t.note)
        .text("open", t.open)
        .text("apply", t.apply)
        .text("applyDescription", t.applyDescription)
        .text("close", t.close)
        .text("designForBand", t.designForBand)
        .text("designForBandDescription", t.designForBandDescription)
        .done();
}

std::string bandJson(std::string_view boxes) {
    // The page writes this object itself; a member it lacks reads as an empty box.
    const auto read = formats::readJson(boxes);
    const auto* value = std::get_if<formats::JsonValue>(&read);
    const auto textOf = [value](std::string_view name) {
        const formats::JsonValue* member = value != nullptr ? value->member(name) : nullptr;
        const std::string* text = member != nullptr ? member->string() : nullptr;
        return text != nullptr ? *text : std::string();
    };
    std::array<std::optional<double>, kBandFields.size()> values;
    std::array<std::string, kBandFields.size()> errors;
    bool accepted = true;
    for (std::size_t k = 0; k < kBandFields.size(); ++k) {
        auto [number, error] = readConditionNumber(textOf(kBandFields[k].name),
                                                   kBandFields[k].input, kBandFields[k].example);
        // Every box but the power is needed.
        if (error.empty() && !number && k != response::BandPower) {
            error = kBandPanelTexts.required;
        }
        accepted = accepted && error.empty();
        values[k] = number;
        errors[k] = std::move(error);
    }
    filter::BandRequirements r;
    if (accepted) {
        r.lowMHz = *values[response::BandLow];
        r.highMHz = *values[response::BandHigh];
        r.harmonicDbc = *values[response::BandHarmonics];
        r.returnLossDb = *values[response::BandReturnLoss];
        r.resistance = *values[response::BandResistance];
        r.form = textOf("bandForm") == "pi" ? calc::LadderForm::Pi : calc::LadderForm::T;
        errors[response::BandHigh] = response::bandEdgeProblem(r.lowMHz, r.highMHz);
        accepted = errors[response::BandHigh].empty();
    }
    std::vector<std::string> fields;
    for (std::size_t k = 0; k < kBandFields.size(); ++k) {
        fields.push_back(
            Members().text("name", kBandFields[k].name).text("error", errors[k]).done());
    }
    Members answer;
    answer.add("fields", joined(fields)).add("accepted", accepted ? "true" : "false");
    if (!accepted) {
        return answer.add("rows", "[]")
            .text("verdict", kBandPanelTexts.notCompared)
            .add("open", "null")
            .add("apply", "null")
            .done();
    }
    const filter::BandComparison comparison = filter::compareFamilies(r);
    std::vector<std::string> rows;
    for (const filter::FamilyCandidate& c : comparison.candidates) {
        rows.push_back(textArray(response::bandCandidateCells(c)));
    }
    const std::optional<double>& power = values[response::BandPower];
    answer.add("rows", joined(rows)).text("verdict", response::bandVerdict(comparison));
    if (!comparison.recommended) {
        return answer.add("open", "null").add("apply", "null").done();
    }
    return answer.add("open", openJson(comparison, power ? formats::compactNumber(*power, 6) : ""))
        .add("apply", applyJson(comparison))
        .done();
}

std::optional<calc::DesignInputs> givenInputs(const ConditionTexts& conditions) {
    const std::optional<double> cutoff = numberOf(conditions.designCutoff);
    const std::optional<double> resistance = numberOf(conditions.designResistance);
    if (!familyOf(conditions.designFamily) || !cutoff || !resistance) {
        return std::nullopt;
    }
    return calc::DesignInputs{*cutoff, *resistance};
}

std::optional<filter::LadderDesign> givenDesign(int order, calc::LadderForm form,
                                                const ConditionTexts& conditions) {
    if (conditions.designFamily.empty()) {
        return std::nullopt;
    }
    const std::optional<filter::Family> family = familyOf(conditions.designFamily);
    const std::optional<calc::DesignInputs> inputs = givenInputs(conditions);
    if (!family || !inputs) {
        throw std::invalid_argument("not a design");
    }
    filter::FamilySpec spec;
    spec.family = *family;
    if (*family == filter::Family::Butterworth) {
        // The band's Butterworth ladder is exact; the command line's --exact designs the same.
        return filter::designLadder(order, form, inputs->f, inputs->R, filter::Arithmetic::Exact);
    }
    // The ripple from the return loss, as --return-loss gives it.
    const std::optional<double> returnLoss = numberOf(conditions.designReturnLoss);
    if (!returnLoss || !filter::inputRange(filter::Input::ReturnLossDb).contains(*returnLoss)) {
        throw std::invalid_argument("no return loss");
    }
    spec.rippleDb = filter::rippleFromReturnLossDb(*returnLoss);
    if (*family == filter::Family::Elliptic) {
        spec.stopbandEdgeMHz = numberOf(conditions.designStopbandEdge);
        if (!spec.stopbandEdgeMHz) {
            throw std::invalid_argument("no stopband edge");
        }
    }
    return filter::designFamilyLadder(order, form, inputs->f, inputs->R, spec);
}

std::string givenDesignOptions(const ConditionTexts& conditions) {
    const std::optional<filter::Family> family = familyOf(conditions.designFamily);
    if (!family) {
        return {};
    }
    if (*family == filter::Family::Butterworth) {
        return " --exact";
    }
    std::string options = " --family " + std::string(formats::familyName(*family)) +
                          " --return-loss " + conditions.designReturnLoss;
    if (*family == filter::Family::Elliptic) {
        options += " --stopband-edge " + conditions.designStopbandEdge;
    }
    return options;
}

std::optional<std::string> givenDesignTitle(int order, calc::LadderForm form,
                                            calc::DesignInputs inputs,
                                            const ConditionTexts& conditions) {
    const std::optional<filter::Family> family = familyOf(conditions.designFamily);
    if (!family || *family == filter::Family::Butterworth) {
        return std::nullopt;
    }
    return response::familyDesignTitle(*family, order, naming::ladderFormName(form), inputs.f,
                                       inputs.R);
}

namespace {

// The desktop drawing's grid, in pixels (response/ladder_drawing.cpp).
constexpr double kArmWidth = 96;
constexpr double kMargin = 40;
constexpr double kLineY = 46;
constexpr double kGroundY = 170;
constexpr double kHeight = 200;

struct Point {
    double x;
    double y;
};

class Drawing {
  public:
    void line(Point a, Point b) { paths_.push_back("M" + at(a) + "L" + at(b)); }
    // An inductor's four humps from a to b, horizontal or vertical.
    void inductor(Point a, Point b) {
        constexpr int kTurns = 4;
        const bool horizontal = a.y == b.y;
        const Point bulge = horizontal ? Point{0, -9} : Point{9, 0};
        std::string d = "M" + at(a);
        for (int k = 0; k < kTurns; ++k) {
            const Point from{a.x + (b.x - a.x) * k / kTurns, a.y + (b.y - a.y) * k / kTurns};
            const Point to{a.x + (b.x - a.x) * (k + 1) / kTurns,
                           a.y + (b.y - a.y) * (k + 1) / kTurns};
            d += "C" + at({from.x + bulge.x, from.y + bulge.y}) + " " +
                 at({to.x + bulge.x, to.y + bulge.y}) + " " + at(to);
        }
        paths_.push_back(d);
    }
    // A capacitor's two plates between a and b, its leads included.
    void capacitor(Point a, Point b) {
        const Point middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
        const bool horizontal = a.y == b.y;
        const Point gap = horizontal ? Point{3, 0} : Point{0, 3};
        const Point plate = horizontal ? Point{0, 10} : Point{12, 0};
        const Point near{middle.x - gap.x, middle.y - gap.y};
        const Point far{middle.x + gap.x, middle.y + gap.y};
        line(a, near);
        line(far, b);
        line({near.x - plate.x, near.y - plate.y}, {near.x + plate.x, near.y + plate.y});
        line({far.x - plate.x, far.y - plate.y}, {far.x + plate.x, far.y + plate.y});
    }
    void ground(double x) {
        for (int k = 0; k < 3; ++k) {
            line({x - 10 + 3 * k, kGroundY + 4 * k}, {x + 10 - 3 * k, kGroundY + 4 * k});
        }
    }
    void dot(Point centre, double radius, bool filled) {
        dots_.push_back("[" + exact(centre.x) + "," + exact(centre.y) + "," + exact(radius) + "," +
                        (filled ? "true" : "false") + "]");
    }
    void text(Point at, std::string_view anchor, std::string_view text) {
        texts_.push_back("[" + exact(at.x) + "," + exact(at.y) + "," + quoted(anchor) + "," +
                         quoted(text) + "]");
    }
    std::string json(double width) const {
        return Members()
            .text("name", "回路図")
            .add("width", exact(width))
            .add("height", exact(kHeight))
            .add("paths", textArray(paths_))
            .add("dots", joined(dots_))
            .add("texts", joined(texts_))
            .done();
    }

  private:
    static std::string at(Point p) { return exact(p.x) + " " + exact(p.y); }
    std::vector<std::string> paths_;
    std::vector<std::string> dots_;
    std::vector<std::string> texts_;
};

std::string label(const filter::LadderElement& element) {
    const bool inductor = element.kind == filter::ElementKind::Inductor;
    return element.name + " " + formats::withPrefix(element.value, inductor ? "H" : "F", 4, true);
}

} // namespace

std::string ladderDrawingJson(int order, calc::LadderForm form, const ConditionTexts& conditions) {
    std::optional<filter::LadderDesign> design;
    try {
        design = givenDesign(order, form, conditions);
    } catch (const std::invalid_argument&) {
        // No design, no drawing: the view says why it shows nothing.
    }
    if (!design) {
        return "null";
    }
    Drawing d;
    double x = kMargin;
    d.text({4, kLineY - 8}, "start", "入力");
    d.dot({x - 6, kLineY}, 3, false);
    for (const filter::LadderArm& arm : filter::ladderArms(*design)) {
        const filter::LadderElement& primary = design->elements[arm.primary];
        const double left = x;
        const double right = x + kArmWidth;
        const double middle = (left + right) / 2;
        if (arm.placement == filter::Placement::Series) {
            d.line({left, kLineY}, {middle - 24, kLineY});
            d.inductor({middle - 24, kLineY}, {middle + 24, kLineY});
            d.line({middle + 24, kLineY}, {right, kLineY});
            d.text({middle, kLineY + 20}, "middle", label(primary));
            if (arm.trap) {
                // The capacitor across the inductor, above it.
                const double top = kLineY - 30;
                d.line({middle - 30, kLineY}, {middle - 30, top});
                d.line({middle + 30, kLineY}, {middle + 30, top});
                d.capacitor({middle - 30, top}, {middle + 30, top});
                d.text({middle, top - 6}, "middle", label(design->elements[*arm.trap]));
            }
        } else {
            d.line({left, kLineY}, {right, kLineY});
            d.dot({middle, kLineY}, 2.5, true);
            double y = kLineY;
            if (arm.trap) {
                // The inductor from the line, then the capacitor to ground.
                d.line({middle, y}, {middle, y + 12});
                d.inductor({middle, y + 12}, {middle, y + 56});
                d.text({middle + 12, y + 36}, "start", label(design->elements[*arm.trap]));
                y += 56;
            }
            d.capacitor({middle, y}, {middle, kGroundY});
            d.text({middle + 14, (y + kGroundY) / 2 + 4}, "start", label(primary));
            d.ground(middle);
        }
        x = right;
    }
    d.dot({x + 6, kLineY}, 3, false);
    d.text({x + 12, kLineY - 8}, "start", "出力");
    return d.json(x + kMargin + 24);
}

} // namespace web
