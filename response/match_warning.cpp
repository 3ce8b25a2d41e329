// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/match_warning.hpp"

#include "filter/band_design.hpp"
#include "response/number_format.hpp"

namespace response {

QString matchWarning(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    if (!request.operatingMHz || analysis.design.elements.empty()) {
        return {};
    }
    const std::optional<filter::MatchShortfall> shortfall = filter::matchShortfall(
        analysis.analysed(), *request.operatingMHz, kWarnedReturnLossDb, request.losses);
    if (!shortfall) {
        return {};
    }
    const QString returnLoss = compactNumber(kWarnedReturnLossDb, 6);
    const QString operating = megahertz(*request.operatingMHz);
    if (shortfall->rippleTooLarge) {
        return QStringLiteral("⚠ 通過域のリップルが大きく、反射損失が %1 dB を下回ります"
                              "（%2 MHz から）。%1 dB を保つにはリップル %3 dB 以下が必要です。"
                              "図と表は計算どおり表示しています。")
            .arg(returnLoss, compactNumber(shortfall->limitMHz, 4),
                 compactNumber(filter::rippleFromReturnLossDb(kWarnedReturnLossDb), 3));
    }
    return QStringLiteral("⚠ 反射損失が %1 MHz から %2 dB を下回り、運用周波数 %3 MHz では"
                          "整合がとれていません。%3 MHz まで %2 dB を保つには、遮断周波数を "
                          "%4 MHz 以上にしてください。図と表は計算どおり表示しています。")
        .arg(compactNumber(shortfall->limitMHz, 4), returnLoss, operating,
             compactNumber(shortfall->cutoffNeededMHz, 4));
}

} // namespace response
