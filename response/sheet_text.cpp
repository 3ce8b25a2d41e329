// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/sheet_text.hpp"

#include "filter/toroid_cores.hpp"
#include "filter/wound_ladder.hpp"
#include "formats/number_output.hpp"
#include "naming/form_names.hpp"
#include "response/table_text.hpp"

#include <array>
#include <cstddef>

namespace response {
namespace {

// Frequencies and the other figures on the sheet are both formatted by compactNumber with 6
// digits.
std::string megahertz(double value) {
    return formats::compactNumber(value, 6);
}

std::string compact(double value) {
    return formats::compactNumber(value, 6);
}

// clang-format off
constexpr std::array<const char*, 3> kFamilies{"バターワース", "チェビシェフ", "楕円"};
// clang-format on

} // namespace

std::string sheetTitle(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    // kFamilies is indexed by the family's integer value, so its three names must keep the order
    // of the family enumeration.
    return std::string(kSheetName) + " — " + std::to_string(request.order) + "次 " +
           std::string(naming::ladderFormName(request.form)) + " " +
           kFamilies[static_cast<std::size_t>(analysis.design.family)] + " LPF";
}

std::string sheetInputs(const filter::AnalysisRequest& request) {
    return "入力: カットオフ周波数 " + megahertz(request.cutoffMHz) + " MHz、終端抵抗 " +
           compact(request.resistance) + " Ω";
}

// Each condition becomes one part of the text. A missing operating frequency or power reads なし,
// and a Q of zero or less reads 損失なし. For the inductors, a chosen E series wins, then the wound
// core's name, then winding to value; 再計算 is appended when re-tuning is on.
std::string sheetConditions(const filter::Analysis& analysis,
                            const filter::AnalysisRequest& request) {
    const std::string none = "なし";
    const auto series = [](const std::optional<filter::ESeries>& chosen) {
        return chosen ? std::string(filter::seriesName(*chosen)) : std::string("計算値のまま");
    };
    const auto q = [](double value) {
        return value > 0 ? compact(value) : std::string("損失なし");
    };
    const std::vector<std::string> parts{
        "運用周波数 " + (request.operatingMHz ? megahertz(*request.operatingMHz) + " MHz" : none),
        "送信電力 " + (request.powerW ? compact(*request.powerW) + " W" : none),
        "コンデンサ " + series(request.build.capacitorSeries) +
            (request.build.parallelPairs ? "（2個並列）" : ""),
        "インダクタ " +
            (request.build.inductorSeries ? series(request.build.inductorSeries)
             : analysis.wound ? filter::coreName(analysis.wound->core) + " に整数回巻く"
                              : std::string("巻いて値を合わせる")) +
            (request.build.retuneInductors ? "（再計算）" : ""),
        "Q: インダクタ " + q(request.losses.inductorQ) + "、コンデンサ " +
            q(request.losses.capacitorQ),
    };
    std::string text = "条件: ";
    // Parts are separated by a full-width space, with none before the first.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : "　") + parts[i];
    }
    return text;
}

std::string sheetNote(std::string_view note) {
    return note.empty() ? std::string() : "メモ: " + std::string(note);
}

// Yields one SheetPart per element of the analysed ladder, in ladder order; the series flag comes
// from the element's placement.
std::vector<SheetPart> sheetLadder(const filter::Analysis& analysis) {
    std::vector<SheetPart> parts;
    const filter::LadderDesign& ladder = analysis.analysed();
    for (std::size_t k = 0; k < ladder.elements.size(); ++k) {
        const filter::LadderElement& element = ladder.elements[k];
        SheetPart part{element.name, elementValueString(element.value, element.kind, 4),
                       element.placement == filter::Placement::Series, element.kind};
        if (analysis.wound) {
            // Wound inductors are matched to elements by index, and each match appends its whole
            // number of turns to the part's name, as in "L3 23回".
            for (const filter::WoundInductor& inductor : analysis.wound->inductors) {
                if (inductor.element == k) {
                    part.name += ' ';
                    part.name += std::to_string(inductor.plan.turns) + "回";
                }
            }
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

} // namespace response
