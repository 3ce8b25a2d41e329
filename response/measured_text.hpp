// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts and curves of the measured files beside a design, free of Qt, so that the desktop's
// measured panel (measured_panel.hpp) and the web page's view show the same words and points.

#include "filter/analysis.hpp"
#include "formats/measured_report.hpp"
#include "formats/touchstone_reader.hpp"
#include "response/table_text.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace response {

// The measured curves' colours, one per file in turn: each keeps at least 3:1 contrast against
// both a white and a near-black background (as the design's curves do), and a dotted pen tells
// them from the design's solid and dashed ones.
inline constexpr std::array<std::uint32_t, 4> kMeasuredColours{0xd0409a, 0x1a9e9e, 0x9b6bd6,
                                                               0xb8860b};
std::uint32_t measuredColour(std::size_t index);

// The panel's captions.
inline constexpr const char* kOpenMeasuredCaption = "測定データを開く…";
inline constexpr const char* kOpenMeasuredDescription =
    "NanoVNA などで測った Touchstone ファイル (.s1p, .s2p) を設計と重ねて表示し、"
    "ずれている部品を推定します";
inline constexpr const char* kClearMeasuredCaption = "測定データを消す";
inline constexpr const char* kDropMeasuredHint = "ファイルをこのウィンドウにドロップしても開けます";
inline constexpr const char* kOpenMeasuredTitle = "測定データを開く";

// Why a file was refused, in Japanese: "「lpf.s2p」を測定データとして読めません。表示中のものは
// そのままです。\n12 行目: 「0.5x」 は数値ではありません". `shown` is the file as the user knows
// it.
std::string touchstoneRefusal(std::string_view shown, const formats::TouchstoneError& error);

// The file read from bytes as readTouchstone does, refused as the file reader refuses one larger
// than kTouchstoneMaxBytes.
formats::TouchstoneResult readMeasuredText(std::string_view bytes, std::string_view fileName);

// The file in the design's reference resistance. A passive network always renormalises; should a
// measurement that is not one fail to, it is shown as measured.
formats::TouchstoneData inReference(const formats::TouchstoneData& measured, double ohm);

// The file compared with and fitted to the analysed ladder; only its counts without a design.
formats::MeasuredResult measureFile(std::string_view name, const formats::TouchstoneData& data,
                                    const filter::Analysis& analysis,
                                    const filter::AnalysisRequest& request, bool computed);

// The plotted points of a file, in the design's reference, within fromMHz … toMHz: a one-port's
// (or a vanished) S21 drawn at the floor of 1e-15.
std::vector<filter::ResponsePoint> measuredCurvePoints(const formats::TouchstoneData& data,
                                                       double ohm, double fromMHz, double toMHz);

// A measured curve at any frequency: interpolated linearly between its points, its ends kept
// beyond them.
filter::ResponsePoint measuredPointAt(const std::vector<filter::ResponsePoint>& points,
                                      double frequencyMHz);

// "測定: lpf.s2p", the legend's entry.
std::string measuredCurveLabel(std::string_view fileName);

// "測定: lpf.s2p（2ポート、401点、50 Ω から 75 Ω に換算）"
std::string measuredTitle(std::string_view fileName, const formats::MeasuredResult& result);

// The −3 dB point and the differences at f0, the cutoff and each harmonic.
TableText measuredComparisonText(const formats::MeasuredResult& result,
                                 const filter::Analysis& analysis);

// The fit's verdict, above its table.
std::string fitVerdictText(const filter::MeasuredFit& fit);

// Each part as built and as fitted, the one most off marked; nullopt when nothing was fitted.
std::optional<TableText> fittedPartsText(const filter::MeasuredFit& fit);

} // namespace response
