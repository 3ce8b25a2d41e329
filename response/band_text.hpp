// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the band panel (帯域から設計), free of Qt, so that the desktop panel
// (band_panel.hpp) and the web page's band panel show the same words and figures from this one
// source; UTF-8.

#include "filter/band_design.hpp"
#include "filter/input_ranges.hpp"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace response {

// One box of the panel: its caption, unit, name (the desktop's object name, the page's id), the
// range it is read against, a typical value for the message beside a bad text, its first text
// (empty: nothing) and what it is for.
struct BandFieldText {
    const char* caption;
    const char* unit;
    const char* name;
    filter::Input input;
    const char* example;
    const char* initial;
    const char* description;
};

enum BandField { BandLow, BandHigh, BandPower, BandHarmonics, BandReturnLoss, BandResistance };

// The boxes in the panel's order. Defaults: filter::BandRequirements.
// clang-format off
inline constexpr std::array<BandFieldText, 6> kBandFields{{
    {"下端",       "MHz", "bandLow",     filter::Input::BandEdgeMHz,   "7.0",  "7.0",
     "運用する帯域の下端の周波数"},
    {"上端",       "MHz", "bandHigh",    filter::Input::BandEdgeMHz,   "7.2",  "7.2",
     "運用する帯域の上端の周波数"},
    {"送信電力",   "W",   "bandPower",   filter::Input::PowerW,        "100",  "",
     "入力すると、推奨設計の各部品にかかる電圧と電流を計算します"},
    {"高調波の抑圧", "dBc", "bandHarmonics", filter::Input::AttenuationDb, "50",   "50",
     "下端の第2・第3高調波を搬送波より何dB下げるか"},
    {"反射損失",   "dB",  "bandReturnLoss", filter::Input::ReturnLossDb, "20",  "20",
     "帯域内で保つ反射損失の最小値（20 dB は SWR 1.22）"},
    {"終端抵抗",   "Ω",   "bandResistance", filter::Input::ResistanceOhm, "50", "50",
     "入出力のインピーダンス"},
}};
// clang-format on

// The panel's fixed texts.
struct BandPanelTexts {
    const char* title = "帯域から設計";
    const char* conditions = "条件";
    const char* preset = "バンド";
    const char* anyBand = "任意の帯域";
    const char* form = "形式";
    const char* table = "方式ごとの比較";
    const char* note = "遮断周波数は、バタワースでは −3 dB の点、チェビシェフと楕円関数では"
                       "リップルの端（通過域端）です。損失のない回路で計算しています。";
    const char* open = "推奨設計を開く…";
    const char* apply = "計算機に適用";
    const char* applyDescription =
        "推奨のバタワース設計の遮断周波数と終端抵抗を計算機に入力し、その次数を計算します";
    const char* close = "閉じる";
    const char* notCompared = "条件を直すと比較します。";
    const char* required = "入力してください";
    // The response window's button that opens the panel, and what it does.
    const char* designForBand = "帯域から設計…";
    const char* designForBandDescription =
        "運用する帯域と高調波・反射損失の条件から、バタワース・チェビシェフ・楕円関数を比べて"
        "最小の設計を選びます";
};
inline constexpr BandPanelTexts kBandPanelTexts{};

// The preset the panel starts with: 40 m, the edges of kBandFields.
inline constexpr int kInitialBandPreset = 3;

// "40m (7〜7.2 MHz)"
std::string bandPresetLabel(const filter::BandPreset& preset);

// The families' names as Japanese hams write them.
std::string familyTitleText(filter::Family family);

// The comparison table's column headers and one candidate's cells.
std::vector<std::string> bandTableHeaders();
std::vector<std::string> bandCandidateCells(const filter::FamilyCandidate& candidate);

// What is wrong with two accepted edges together, for beside the high edge; empty when nothing.
std::string bandEdgeProblem(double lowMHz, double highMHz);

// The recommendation under the table, or which requirement each family misses and by how much.
std::string bandVerdict(const filter::BandComparison& comparison);

// The title of a window showing a Chebyshev or elliptic ladder: "楕円関数 5次 T形 — 通過域端 7.2
// MHz, 50 Ω", the form's name as the front end writes it.
std::string familyDesignTitle(filter::Family family, int order, std::string_view formName,
                              double cutoffMHz, double resistance);

// The cutoff to type into the calculator for a Butterworth candidate: the calculator takes 2 pi
// as 6.28 (omega = f / (1 / 6.28)), so the frequency it is given is scaled so that its ladder has
// the exact cutoff the comparison chose.
double calculatorCutoffMHz(const filter::FamilyCandidate& candidate);

} // namespace response
