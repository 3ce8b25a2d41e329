// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The design file's and the build sheet's row of the response window, free of Qt: its captions
// and the reasons a design file is not opened, shared by the desktop window (design_actions.cpp,
// plugin.cpp) and the web page's view.

#include "formats/design_file.hpp"

#include <string>
#include <string_view>
#include <variant>

namespace response {

inline constexpr const char* kNoteCaption = "メモ:";
inline constexpr const char* kNoteName = "設計のメモ";
inline constexpr const char* kNotePlaceholder = "設計ファイルに残すメモ (コア、巻き数、測定日など)";
inline constexpr const char* kSaveDesignCaption = "設計を保存…";
inline constexpr const char* kSaveDesignName = "設計ファイルを保存";
inline constexpr const char* kOpenDesignCaption = "設計を開く…";
inline constexpr const char* kOpenDesignName = "設計ファイルを開く";
inline constexpr const char* kSheetCaption = "製作シート:";
inline constexpr const char* kPrintSheetCaption = "印刷…";
inline constexpr const char* kPrintSheetName = "製作シートを印刷";
inline constexpr const char* kSheetPdfCaption = "PDF…";
inline constexpr const char* kSheetPdfName = "製作シートをPDFで保存";
inline constexpr const char* kDesignRefusedInputs = "条件の入力に誤りがあります";
// A design file stands for the calculator's inputs and order; a ladder designed for a band is not
// one of those, and would open as another ladder.
inline constexpr const char* kGivenDesignNotSaved =
    "帯域から設計したはしご回路は設計ファイルに保存できません。同じ設計は帯域と要件から"
    "もう一度求められます（horomeru-cli --band）";

// Why the file `shown` does not open as a design in the calculator's windows, in Japanese; empty
// when it does: not read (the field and line named), an order without that form, or a family
// other than Butterworth, which the calculator does not compute.
std::string designOpenRefusal(std::string_view shown,
                              const std::variant<formats::DesignFile, formats::DesignError>& read);

} // namespace response
