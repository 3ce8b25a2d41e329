// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The build sheet's texts, free of Qt, so that the desktop's printed sheet (build_sheet.hpp) and
// the web page's printed view say the same.

#include "filter/analysis.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace response {

inline constexpr const char* kSheetName = "ホロメル 製作シート";
inline constexpr const char* kSheetFooter = "ホロメル — 値は実装値。周波数特性の破線は高調波の位置";

// "ホロメル 製作シート — 5次 T形 バターワース LPF"
std::string sheetTitle(const filter::Analysis& analysis, const filter::AnalysisRequest& request);

// "入力: カットオフ周波数 10 MHz、終端抵抗 50 Ω"
std::string sheetInputs(const filter::AnalysisRequest& request);

// "条件: 運用周波数 7.1 MHz　送信電力 なし　…"
std::string sheetConditions(const filter::Analysis& analysis,
                            const filter::AnalysisRequest& request);

// "メモ: …"; empty without a note.
std::string sheetNote(std::string_view note);

// One part of the drawn ladder, source to load: its name (with the turns of a wound inductor)
// and its value as built.
struct SheetPart {
    std::string name;  // "L3 23回"
    std::string value; // "1.592 µH"
    bool series = false;
    calc::ElementKind kind = calc::ElementKind::Inductor;
};
std::vector<SheetPart> sheetLadder(const filter::Analysis& analysis);

} // namespace response
