// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/table_text.hpp"

#include "filter/band_design.hpp"
#include "filter/toroid_cores.hpp"
#include "filter/wound_ladder.hpp"
#include "formats/number_output.hpp"
#include "naming/form_names.hpp"

#include <cmath>
#include <cstddef>
#include <optional>

namespace response {
namespace {

// Element values are printed with 4 digits and voltage, current and heat figures with 3.
constexpr int kValueDigits = 4;
constexpr int kRatingDigits = 3;

// The figures follow formats/number_output.hpp, as the terminal table's do (number_format.hpp).
std::string compact(double value, int digits) {
    return formats::compactNumber(value, digits);
}

std::string megahertz(double value) {
    return compact(value, 6);
}

std::string decibels(double value, int decimals) {
    return formats::fixedNumber(value, decimals);
}

std::string unitOf(calc::ElementKind kind) {
    return std::string(naming::elementUnit(kind));
}

// A built capacitor pair reads "47 + 8.2 pF"; a re-tuned inductor says so.
std::string builtValueText(const filter::BuiltPart& part, calc::ElementKind kind) {
    // A capacitor pair lists both values in shown units with the unit written once at the end; a
    // pair never gets the re-tuned or calculated mark.
    if (part.pair) {
        return compact(filter::inShownUnits(part.pair->first, kind), kValueDigits) + " + " +
               compact(filter::inShownUnits(part.pair->second, kind), kValueDigits) + " " +
               unitOf(kind);
    }
    std::string text = elementValueString(part.builtValue, kind, kValueDigits);
    // Re-tuning takes precedence over the non-standard mark, and a standard value gets no suffix
    // at all.
    if (part.retuned) {
        text += "（再計算）";
    } else if (!part.standard) {
        text += "（計算値）";
    }
    return text;
}

std::string stressText(double value) {
    return compact(value, kRatingDigits);
}

// Turns, wire and cut length beside each wound inductor; the core and its warnings in the note.
void addWindings(TableText& table, const filter::WoundLadder& wound) {
    // Every row first receives three placeholder cells, so elements that are not wound still line
    // up. Wound inductors then overwrite their cells by element index, which is only valid while
    // rows still match elements one to one, that is, before addPairRows inserts rows.
    table.headers.insert(table.headers.end(), {"巻数", "線材", "線長 (mm)"});
    for (std::vector<std::string>& row : table.rows) {
        row.insert(row.end(), 3, kNoFigureText);
    }
    for (const filter::WoundInductor& inductor : wound.inductors) {
        std::vector<std::string>& row = table.rows[inductor.element];
        const filter::WindingPlan& plan = inductor.plan;
        // The winding cells are always the last three, so this works whether or not the heat
        // column was appended first.
        const std::size_t at = row.size() - 3;
        row[at] = std::to_string(plan.turns) + (plan.fitsSingleLayer() ? "" : "（1層に入らない）");
        row[at + 1] = "AWG " + std::to_string(plan.wire.awg) + "（" +
                      decibels(plan.wire.bareDiameterMm, 2) + " mm）";
        // The cut length is rounded to whole millimetres before it is formatted.
        row[at + 2] = compact(std::round(plan.cutLengthMm), 6);
    }
}

// The note is built one sentence at a time, each ending with 。. The size sentence comes first,
// then one sentence per warning in the order the ladder lists them, then the lead-length remark.
std::string windingNote(const filter::WoundLadder& wound) {
    std::string note = "インダクタは " + filter::coreName(wound.core) + "（AL " +
                       compact(wound.core.alMicrohenryPer100Turns, 4) +
                       " µH/100回）に巻き、巻数は整数";
    if (wound.chosenBySize) {
        note += "。全部が1層に入る最小のコアです";
    }
    for (const filter::WindingWarning warning : wound.warnings) {
        switch (warning) {
        case filter::WindingWarning::OutsideMixRange:
            note += "。注意: 周波数がこのミックスの推奨範囲外です";
            break;
        case filter::WindingWarning::NoCoreFits:
            note += "。注意: どのコアでも1層に入りません（最大のコアを表示）";
            break;
        case filter::WindingWarning::NotOneLayer:
            note += "。注意: 1層に入らない巻線があります";
            break;
        case filter::WindingWarning::WireTooThin:
            note += "。注意: AWG 10 より太い線が必要な電流です";
            break;
        case filter::WindingWarning::NoCurrent:
            note += "。線径は送信電力を入れると電流から選びます（今は AWG 28）";
            break;
        }
    }
    return note + "。線長はリード 25 mm ×2 を含みます";
}

// The power each part's loss turns into heat, after the voltage and current columns.
void addDissipation(TableText& table, const std::vector<filter::PartRating>& ratings) {
    table.headers.emplace_back("損失電力 (W)");
    // Rows beyond the ratings receive a placeholder, so every row keeps the same number of cells.
    for (std::size_t row = 0; row < table.rows.size(); ++row) {
        table.rows[row].push_back(row < ratings.size() ? stressText(ratings[row].dissipatedW)
                                                       : kNoFigureText);
    }
}

// Each capacitor of a parallel pair in a row of its own under its pair: the pair's voltage, its
// own share of the current and of the heat. Inserted last, so that the element rows above keep
// their ladder order while the other columns are filled.
void addPairRows(TableText& table, const filter::Analysis& analysis, bool dissipation) {
    const std::vector<filter::BuiltPart>& parts = analysis.built->parts;
    const std::vector<filter::LadderElement>& elements = analysis.design.elements;
    // parts is indexed alongside analysis.design.elements. `next` runs across all pairs together,
    // and the loop stops early if pairRatings runs short.
    std::size_t next = 0; // pairRatings hold "a" then "b" of each pair, in ladder order
    std::size_t inserted = 0;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (!parts[index].pair) {
            continue;
        }
        const double values[] = {parts[index].pair->first, parts[index].pair->second};
        for (std::size_t half = 0; half < 2 && next < analysis.pairRatings.size(); ++half, ++next) {
            const filter::PartRating& part = analysis.pairRatings[next];
            // A pair row has no calculated value of its own. It carries its half's built value and
            // stresses, adds heat only when that column exists, and pads the remaining columns,
            // such as winding cells, with placeholders.
            std::vector<std::string> row{
                part.name,
                kNoFigureText,
                elementValueString(values[half], elements[index].kind, kValueDigits),
                stressText(part.worst.vRms),
                stressText(part.worst.vPeak),
                stressText(part.worst.iRms)};
            if (dissipation) {
                row.push_back(stressText(part.dissipatedW));
            }
            while (row.size() < table.headers.size()) {
                row.emplace_back(kNoFigureText);
            }
            // Rows insert after their element, shifted by those already inserted. With pairs at
            // elements 1 and 3, the first pair lands at rows 2 and 3, then inserted is 2, so the
            // second lands at 3+1+2 = 6 and 7, just below element 3.
            table.rows.insert(table.rows.begin() +
                                  static_cast<std::ptrdiff_t>(index + 1 + inserted),
                              std::move(row));
            ++inserted;
        }
    }
}

} // namespace

std::string elementValueString(double value, calc::ElementKind kind, int digits) {
    // The value is converted to the unit the window shows before formatting, and that unit follows
    // after a space.
    return compact(filter::inShownUnits(value, kind), digits) + " " + unitOf(kind);
}

TableText partsTableText(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    TableText table{
        "部品表",
        {"素子", "計算値", "実装値", "電圧 実効値 (V)", "電圧 ピーク (V)", "電流 実効値 (A)"},
        {},
        {}};
    const std::vector<filter::LadderElement>& elements = analysis.design.elements;
    // One row per design element: name, calculated value, built value (or a placeholder without a
    // build), then three stress figures when that element has a rating.
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const filter::LadderElement& element = elements[index];
        std::vector<std::string> row{element.name,
                                     elementValueString(element.value, element.kind, kValueDigits)};
        row.push_back(analysis.built ? builtValueText(analysis.built->parts[index], element.kind)
                                     : kNoFigureText);
        if (index < analysis.ratings.size()) {
            const filter::ElementStress& worst = analysis.ratings[index].worst;
            row.insert(row.end(),
                       {stressText(worst.vRms), stressText(worst.vPeak), stressText(worst.iRms)});
        } else {
            row.insert(row.end(), 3, kNoFigureText);
        }
        table.rows.push_back(std::move(row));
    }
    // The heat column appears only when ratings exist and at least one Q is lossy.
    const bool dissipation = !analysis.ratings.empty() && !request.losses.lossless();
    if (dissipation) {
        addDissipation(table, analysis.ratings);
    }
    if (analysis.wound) {
        addWindings(table, *analysis.wound);
    }
    if (!analysis.pairRatings.empty()) {
        addPairRows(table, analysis, dissipation);
    }
    // This branch reads powerW and operatingMHz without checking them, so ratings may only be
    // present when both are set.
    if (!analysis.ratings.empty()) {
        table.note = "電圧と電流は、送信電力 " + compact(*request.powerW, 6) + " W、0〜" +
                     megahertz(*request.operatingMHz) + " MHz での最大値";
        if (dissipation) {
            table.note +=
                "。損失電力は " + megahertz(*request.operatingMHz) + " MHz で各部品の Q から";
        }
        if (!analysis.pairRatings.empty()) {
            table.note += "。2個並列のコンデンサは1個ずつの行に（a が大きい方）";
        }
    } else {
        table.note = "電圧と電流は、運用周波数と送信電力を入力すると表示されます";
    }
    if (analysis.wound) {
        // The winding note goes on its own line below the rating note.
        table.note += "\n" + windingNote(*analysis.wound);
    }
    return table;
}

TableText harmonicsTableText(const filter::Analysis& analysis,
                             const filter::AnalysisRequest& request) {
    TableText table{"高調波", {"高調波", "周波数 (MHz)", "減衰量 (dB)", "搬送波比 (dBc)"}, {}, {}};
    // One row per harmonic; the carrier-ratio column negates belowCarrierDb, so attenuation below
    // the carrier prints as a negative dBc.
    for (const filter::HarmonicAttenuation& harmonic : analysis.harmonics) {
        table.rows.push_back({std::to_string(harmonic.multiple) + " × f0",
                              megahertz(harmonic.frequencyMHz), decibels(harmonic.attenuationDb, 1),
                              decibels(-harmonic.belowCarrierDb, 1)});
    }
    table.note = request.operatingMHz ? "f0 = " + megahertz(*request.operatingMHz) + " MHz"
                                      : "運用周波数を入力すると表示されます";
    return table;
}

TableText passbandTableText(const filter::Analysis& analysis,
                            const filter::AnalysisRequest& request) {
    const std::optional<double> halfPower = analysis.halfPowerMHz;
    // The −3 dB row is always present and shows a placeholder when there is no half-power
    // frequency or it is not finite.
    TableText table{
        "通過域",
        {"項目", "値"},
        {{"−3 dB 周波数 (MHz)",
          halfPower && std::isfinite(*halfPower) ? megahertz(*halfPower) : kNoFigureText}},
        {}};
    // The match rows appear only with a passband result, and the note then reads operatingMHz
    // without checking it. Insertion loss is added only when it was computed.
    if (analysis.passband) {
        const filter::PassbandMatch& match = *analysis.passband;
        const std::optional<double> returnLoss = match.worstReturnLossDb;
        table.rows.push_back({"最小リターンロス (dB)", returnLoss && std::isfinite(*returnLoss)
                                                           ? decibels(*returnLoss, 1)
                                                           : kNoFigureText});
        table.rows.push_back({"最大VSWR", formats::vswrNumber(match.worstVswr)});
        table.rows.push_back({"最悪となる周波数 (MHz)", megahertz(match.atMHz)});
        if (analysis.insertionLossDb) {
            table.rows.push_back({"f0 での挿入損失 (dB)", decibels(*analysis.insertionLossDb, 2)});
        }
        table.note = "整合は 0〜" + megahertz(*request.operatingMHz) + " MHz での最悪値";
    } else {
        table.note = "リターンロスとVSWRは、運用周波数を入力すると表示されます";
    }
    return table;
}

std::string matchWarningText(const filter::Analysis& analysis,
                             const filter::AnalysisRequest& request) {
    // There is no warning without an operating frequency or with an empty design; otherwise the
    // analysed ladder is checked against kWarnedReturnLossDb up to the operating frequency.
    if (!request.operatingMHz || analysis.design.elements.empty()) {
        return {};
    }
    const std::optional<filter::MatchShortfall> shortfall = filter::matchShortfall(
        analysis.analysed(), *request.operatingMHz, kWarnedReturnLossDb, request.losses);
    if (!shortfall) {
        return {};
    }
    const std::string returnLoss = compact(kWarnedReturnLossDb, 6);
    const std::string operating = megahertz(*request.operatingMHz);
    // True only for a built ladder whose calculated values alone still keep the return loss. The
    // messages then split three ways: the built parts spoil a match the design keeps; the ripple
    // itself is too large; or the cutoff is too low, with cutoffNeededMHz suggested.
    const bool designHolds =
        analysis.built && !filter::matchShortfall(analysis.design, *request.operatingMHz,
                                                  kWarnedReturnLossDb, request.losses);
    if (shortfall->rippleTooLarge && designHolds) {
        // The ripple asked for is right; the standard values and whole turns moved it.
        return "⚠ 実装値の部品では反射損失が " + compact(shortfall->limitMHz, 4) + " MHz から " +
               returnLoss +
               " dB を下回ります（計算値のままなら保たれます）。より近い値の部品を選ぶか、"
               "インダクタンスを再計算してください。図と表は計算どおり表示しています。";
    }
    if (shortfall->rippleTooLarge) {
        return "⚠ 通過域のリップルが大きく、反射損失が " + returnLoss + " dB を下回ります（" +
               compact(shortfall->limitMHz, 4) + " MHz から）。" + returnLoss +
               " dB を保つにはリップル " +
               compact(filter::rippleFromReturnLossDb(kWarnedReturnLossDb), 3) +
               " dB 以下が必要です。図と表は計算どおり表示しています。";
    }
    return "⚠ 反射損失が " + compact(shortfall->limitMHz, 4) + " MHz から " + returnLoss +
           " dB を下回り、運用周波数 " + operating + " MHz では整合がとれていません。" + operating +
           " MHz まで " + returnLoss + " dB を保つには、遮断周波数を " +
           compact(shortfall->cutoffNeededMHz, 4) +
           " MHz 以上にしてください。図と表は計算どおり表示しています。";
}

} // namespace response
