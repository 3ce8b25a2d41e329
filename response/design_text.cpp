// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/design_text.hpp"

#include "naming/form_names.hpp"

#include <algorithm>
#include <vector>

namespace response {

std::string designOpenRefusal(std::string_view shown,
                              const std::variant<formats::DesignFile, formats::DesignError>& read) {
    const std::string name = "「" + std::string(shown) + "」";
    if (const auto* error = std::get_if<formats::DesignError>(&read)) {
        return name + "は設計ファイルとして開けません。何も変更していません。\n" +
               formats::japaneseMessage(*error);
    }
    const formats::DesignFile& design = std::get<formats::DesignFile>(read);
    const std::vector<calc::LadderForm> forms = naming::orderForms(design.order);
    if (std::find(forms.begin(), forms.end(), design.form) == forms.end()) {
        return name + "は開けません。" + std::to_string(design.order) + "次には" +
               std::string(naming::ladderFormName(design.form)) +
               "がありません。何も変更していません。";
    }
    // The calculator's ladders are Butterworth; another family would open as a different
    // filter, so it is left to the command line, which designs it.
    if (design.family.family != filter::Family::Butterworth) {
        return name + "は" +
               (design.family.family == filter::Family::Chebyshev ? "チェビシェフ" : "楕円") +
               "型の設計です。計算機のウィンドウはバターワース型だけを計算するため開けません。"
               "何も変更していません。\nhoromeru-cli --design で計算できます。";
    }
    return {};
}

} // namespace response
