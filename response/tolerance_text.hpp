// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the tolerance analysis and of the toroid choice, free of Qt, so that the desktop's
// tolerance panel and response window and the web page's response view say the same things from
// this one source: the boxes' captions and messages, the choices, the run's summary and its
// yield, spread and sensitivity tables.

#include "filter/input_ranges.hpp"
#include "filter/monte_carlo.hpp"
#include "response/table_text.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace response {

// One number box of the tolerance analysis.
struct ToleranceFieldText {
    const char* objectName;
    const char* caption;
    const char* unit;
    const char* placeholder;
    const char* example; // a typical value, for the message beside a bad text
    const char* description;
    std::optional<filter::Input> range; // unset: the seed, read as a 64-bit whole number
};

// The boxes in their order on screen: tolerances, trials, seed, limits.
enum ToleranceField {
    ToleranceC,
    ToleranceL,
    Trials,
    Seed,
    Min2f0,
    Min3f0,
    MinReturnLoss,
    ToleranceFieldCount
};
extern const std::array<ToleranceFieldText, ToleranceFieldCount> kToleranceFields;

inline constexpr const char* kToleranceGroupCaption = "許容差と歩留まり";
inline constexpr const char* kToleranceResultsCaption = "許容差解析";
inline constexpr const char* kMonteCarloCaption = "モンテカルロ解析をする";
inline constexpr const char* kMonteCarloDescription =
    "部品の値を許容差の範囲で振って何度も計算し、ばらつきと歩留まりを求めます。計算は裏で行い、"
    "条件を変えるとやり直します";
inline constexpr const char* kDistributionCaption = "分布";
// The distribution's entries by index: 0 Gaussian, 1 uniform.
inline constexpr std::array<const char*, 2> kDistributionChoices{"正規分布（σ = 許容差/3）",
                                                                 "一様分布"};
inline constexpr const char* kProgressName = "モンテカルロ解析の進み具合";
inline constexpr const char* kWholeNumberMessage = "整数で入力してください（例: 1000）";
inline constexpr const char* kSeedMessage = "0〜18446744073709551615 の整数で入力してください";
// The summary above the results while nothing is shown yet.
inline constexpr const char* kToleranceRefused = "入力に誤りがあります。";
inline constexpr const char* kSpecNeedsOperating = "歩留まりの条件には運用周波数が必要です。";
inline constexpr const char* kToleranceRunning = "計算中…";
inline constexpr const char* kToleranceFailed = "計算できませんでした: ";

// The seed box's text, surrounding blanks ignored: a whole number 0 … 2^64 − 1, or nullopt.
std::optional<std::uint64_t> readSeed(std::string_view text);

// The summary under the results' caption once a run has ended: the yield, or where it comes from.
std::string yieldSummary(const filter::MonteCarlo& run);

// The yield (all limits, then each), the spread of each figure, and each part's change per +1 %.
TableText yieldTableText(const filter::MonteCarlo& run);
TableText spreadTableText(const filter::MonteCarlo& run);
TableText sensitivityTableText(const filter::MonteCarlo& run);

// The band the plot draws around the curves.
inline constexpr const char* kToleranceBandLabel = "許容差のばらつき（5〜95 %）";

// The toroid choice: its caption, description and entries (key, text) in order; the key is what a
// window keeps ("" none, "auto2", "auto6" or a core's name).
inline constexpr const char* kCoreCaption = "トロイダルコア";
inline constexpr const char* kCoreDescription =
    "インダクタを巻くトロイダルコア。巻数は整数に丸め、その巻数のインダクタンスを実装値として"
    "計算します";
struct CoreChoice {
    std::string key;
    std::string text;
};
std::vector<CoreChoice> coreChoices();
// The request a key stands for; nullopt for none or a key that names no core.
std::optional<filter::CoreRequest> coreRequest(std::string_view key);

// The label of the as-built curve: "実装値（C: E12, L: T50-2に巻線）".
std::string builtCurveLabel(const filter::BuildOptions& build,
                            const std::optional<filter::WoundLadder>& wound);

} // namespace response
