// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/tolerance_text.hpp"

#include "filter/standard_values.hpp"
#include "filter/toroid_cores.hpp"
#include "formats/number_output.hpp"

#include <charconv>
#include <cmath>

namespace response {

// clang-format off
const std::array<ToleranceFieldText, ToleranceFieldCount> kToleranceFields{{
    {"capacitorTolerance", "コンデンサの許容差", "±%", "空欄ならE系列から", "5",
     "コンデンサの値のばらつき。空欄なら E6 ±20 %、E12 ±10 %、E24 ±5 %、E48 ±2 %、E96 ±1 %、"
     "E192 ±0.5 %、E系列なしは ±5 %", filter::Input::TolerancePercent},
    {"inductorTolerance", "インダクタの許容差", "±%", "空欄ならコアから", "8",
     "インダクタの値のばらつき。空欄ならトロイダルコアのAL値の許容差 ±8 %（Micrometals）、"
     "コアに巻かないときは ±10 %", filter::Input::TolerancePercent},
    {"trials", "試行回数", "回", "空欄なら1000", "1000",
     "モンテカルロ解析で部品の値を振って計算する回数", filter::Input::Trials},
    {"seed", "乱数の種", "", "空欄なら1", "1",
     "同じ種なら、どの環境でも同じ試行になります（0〜18446744073709551615）", std::nullopt},
    {"min2f0", "2f0の最小減衰量", "dB", "例: 40", "40",
     "歩留まりの条件: 2倍高調波の減衰量がこの値以上", filter::Input::SpecDb},
    {"min3f0", "3f0の最小減衰量", "dB", "例: 50", "50",
     "歩留まりの条件: 3倍高調波の減衰量がこの値以上", filter::Input::SpecDb},
    {"minReturnLoss", "通過域の最小リターンロス", "dB", "例: 15", "15",
     "歩留まりの条件: 0〜運用周波数のリターンロスがこの値以上", filter::Input::SpecDb},
}};
// clang-format on

namespace {

std::string compact(double value, int digits) {
    return formats::compactNumber(value, digits);
}

// A share of 0.9734 is passed as 97.34 to compactNumber with 4 digits, and " %" is appended.
std::string percentText(double share) {
    return compact(share * 100, 4) + " %";
}

// Non-finite figures, such as an infinite value, show kNoFigureText instead of the stream's inf or
// nan.
std::string figureText(double value, int decimals) {
    return std::isfinite(value) ? formats::fixedNumber(value, decimals) : kNoFigureText;
}

// ReturnLoss breaks out of the switch to share the fallback, so any value outside the three cases
// also gets the return-loss caption.
std::string specCaption(filter::SpecFigure figure) {
    switch (figure) {
    case filter::SpecFigure::SecondHarmonic:
        return "2f0の減衰量";
    case filter::SpecFigure::ThirdHarmonic:
        return "3f0の減衰量";
    case filter::SpecFigure::ReturnLoss:
        break;
    }
    return "通過域のリターンロス";
}

// Only the Gaussian name depends on withSigma. The uniform case always uses the combo's second
// text, the same index that readBoxes maps to Uniform.
std::string spreadName(const filter::MonteCarlo& run, bool withSigma) {
    if (run.spread == filter::Spread::Gaussian) {
        return withSigma ? kDistributionChoices[0] : "正規分布";
    }
    return kDistributionChoices[1];
}

// Blanks a window's trimming drops: ASCII ones and the ideographic space.
bool isBlank(std::string_view text, std::size_t at, std::size_t& length) {
    // On a match, length tells the caller how many bytes to drop: one for an ASCII blank and three
    // for the multi-byte one.
    if (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r') {
        length = 1;
        return true;
    }
    if (text.substr(at, 3) == "\xE3\x80\x80") {
        length = 3;
        return true;
    }
    return false;
}

// Leading blanks go through isBlank, and trailing ones are checked inline against the same set,
// dropping three bytes or one at each step. For example, "  12\t" becomes "12".
std::string_view trimmed(std::string_view text) {
    std::size_t length = 0;
    while (!text.empty() && isBlank(text, 0, length)) {
        text.remove_prefix(length);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r' || text.ends_with("\xE3\x80\x80"))) {
        text.remove_suffix(text.ends_with("\xE3\x80\x80") ? 3 : 1);
    }
    return text;
}

} // namespace

// The whole trimmed text must parse. "12" gives 12, while "12a" fails on its end and an empty text
// fails outright. "-1" fails because from_chars takes no sign for an unsigned type, and anything
// above 18446744073709551615 fails with result_out_of_range.
std::optional<std::uint64_t> readSeed(std::string_view text) {
    const std::string_view digits = trimmed(text);
    std::uint64_t seed = 0;
    const auto [end, problem] = std::from_chars(digits.data(), digits.data() + digits.size(), seed);
    if (digits.empty() || problem != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return seed;
}

// Without a yield, which the run has only when a limit was given, the summary is a prompt to enter
// limits. Otherwise it joins the share and standard error, both through percentText, with the
// passed and total trial counts.
std::string yieldSummary(const filter::MonteCarlo& run) {
    if (!run.yield) {
        return "歩留まりは、最小減衰量や最小リターンロスを入れると表示されます。";
    }
    return "歩留まり " + percentText(run.yield->share) + "（±" +
           percentText(run.yield->standardError) + "、" + std::to_string(run.yield->passed) +
           " / " + std::to_string(run.yield->trials) + " 回）";
}

// The first row covers all limits together from run.yield, followed by one row for each limit in
// limitYields. The note appears only when the nominal built circuit fails the limits by itself.
TableText yieldTableText(const filter::MonteCarlo& run) {
    TableText table{"歩留まり", {"条件", "歩留まり", "標準誤差", "合格数"}, {}, {}};
    if (!run.yield) {
        table.note = "歩留まりは、条件（最小減衰量、最小リターンロス）を入れると表示されます";
        return table;
    }
    const auto row = [&](const std::string& name, const filter::YieldEstimate& estimate) {
        table.rows.push_back(
            {name, percentText(estimate.share), percentText(estimate.standardError),
             std::to_string(estimate.passed) + " / " + std::to_string(estimate.trials)});
    };
    row("すべての条件", *run.yield);
    for (const filter::LimitYield& limit : run.limitYields) {
        row(specCaption(limit.figure) + " ≥ " + compact(limit.limitDb, 6) + " dB", limit.estimate);
    }
    if (!run.nominalMeetsSpec) {
        table.note = "実装値そのままの回路でも条件を満たしません";
    }
    return table;
}

// Each figure row has the same percentile columns. Frequencies use compactNumber with 6 digits,
// and dB figures use one decimal through figureText. Rows appear only for figures the run holds,
// and harmonic index 0 is 2f0.
TableText spreadTableText(const filter::MonteCarlo& run) {
    const std::string conditions = std::to_string(run.seed);
    TableText table{"ばらつき（" + std::to_string(run.trials) + "回、種 " + conditions + "、" +
                        spreadName(run, false) + "、コンデンサ ±" +
                        percentText(run.capacitorTolerance) + "、インダクタ ±" +
                        percentText(run.inductorTolerance) + "）",
                    {"項目", "最小", "5 %", "中央値", "95 %", "最大"},
                    {},
                    {}};
    const auto row = [&](const std::string& name, const filter::FigureSpread& s, bool frequency) {
        const auto cell = [frequency](double v) {
            return frequency ? compact(v, 6) : figureText(v, 1);
        };
        table.rows.push_back(
            {name, cell(s.lowest), cell(s.p5), cell(s.median), cell(s.p95), cell(s.highest)});
    };
    if (run.halfPowerMHz) {
        row("−3 dB周波数 (MHz)", *run.halfPowerMHz, true);
    }
    if (run.worstReturnLossDb) {
        row("通過域の最悪リターンロス (dB)", *run.worstReturnLossDb, false);
    }
    for (std::size_t k = 0; k < run.harmonicAttenuationDb.size(); ++k) {
        row(std::to_string(k + 2) + "f0の減衰量 (dB)", run.harmonicAttenuationDb[k], false);
    }
    table.note = std::to_string(run.trials) + "回の試行、種 " + conditions + "、" +
                 spreadName(run, true) + "。コンデンサ ±" + percentText(run.capacitorTolerance) +
                 "、インダクタ ±" + percentText(run.inductorTolerance);
    return table;
}

TableText sensitivityTableText(const filter::MonteCarlo& run) {
    TableText table{"感度（素子の値 +1 %あたり）", {"素子", "−3 dB周波数 (MHz)"}, {}, {}};
    // The columns are decided from the first part alone. There is a return-loss column when its
    // worstReturnLossDb is set, and at most two harmonic columns, 2f0 and 3f0. Each row below is
    // built with the same columns.
    const bool operating = !run.sensitivities.empty() && run.sensitivities[0].worstReturnLossDb;
    const std::size_t harmonics =
        run.sensitivities.empty() ? 0 : run.sensitivities[0].harmonicAttenuationDb.size();
    if (operating) {
        table.headers.emplace_back("リターンロス (dB)");
    }
    for (std::size_t k = 0; k < harmonics && k < 2; ++k) {
        table.headers.push_back(std::to_string(k + 2) + "f0 (dB)");
    }
    const auto value = [](std::optional<double> v) {
        return v && std::isfinite(*v) ? compact(*v, 3) : std::string(kNoFigureText);
    };
    for (const filter::PartSensitivity& part : run.sensitivities) {
        std::vector<std::string> row{part.name, value(part.halfPowerMHz)};
        if (operating) {
            row.push_back(value(part.worstReturnLossDb));
        }
        for (std::size_t k = 0; k < harmonics && k < 2; ++k) {
            row.push_back(value(part.harmonicAttenuationDb[k]));
        }
        table.rows.push_back(std::move(row));
    }
    // rankSensitivities gives indices ranked by each part's return-loss sensitivity, and the note
    // names the part at the front of that order.
    if (operating && !run.sensitivities.empty()) {
        const auto order =
            filter::rankSensitivities(run.sensitivities, [](const filter::PartSensitivity& p) {
                return p.worstReturnLossDb;
            });
        table.note =
            "リターンロスを最も大きく動かす素子: " + run.sensitivities[order.front()].name +
            "（選別・調整の候補）";
    }
    return table;
}

// The first three keys are fixed: empty for no winding, and auto2 and auto6 for an automatic core.
// Each named core follows, with its own name as both key and caption.
std::vector<CoreChoice> coreChoices() {
    std::vector<CoreChoice> choices{{"", "巻かない（値のまま）"},
                                    {"auto2", "自動（ミックス2で1層に収まる最小）"},
                                    {"auto6", "自動（ミックス6で1層に収まる最小）"}};
    for (const std::string& name : filter::coreNames()) {
        choices.push_back({name, name});
    }
    return choices;
}

// For the automatic keys, the last character becomes the number stored in the request: "auto6"
// gives 6. A named core always gets 2. An empty key gives nullopt even if findCore would match it.
std::optional<filter::CoreRequest> coreRequest(std::string_view key) {
    if (key == "auto2" || key == "auto6") {
        return filter::CoreRequest{std::nullopt, key.back() - '0'};
    }
    if (const std::optional<filter::ToroidCore> core = filter::findCore(key);
        core && !key.empty()) {
        return filter::CoreRequest{core, 2};
    }
    return std::nullopt;
}

// Parts are joined with ", " in this order: capacitor series, inductor series, wound core. With
// none of them, the parentheses are empty.
std::string builtCurveLabel(const filter::BuildOptions& build,
                            const std::optional<filter::WoundLadder>& wound) {
    std::string parts;
    const auto add = [&parts](const std::string& part) {
        parts += (parts.empty() ? "" : ", ") + part;
    };
    if (build.capacitorSeries) {
        add("C: " + std::string(filter::seriesName(*build.capacitorSeries)));
    }
    if (build.inductorSeries) {
        add("L: " + std::string(filter::seriesName(*build.inductorSeries)));
    }
    if (wound) {
        add("L: " + filter::coreName(wound->core) + "に巻線");
    }
    return "実装値（" + parts + "）";
}

} // namespace response
