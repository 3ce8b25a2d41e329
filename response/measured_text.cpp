// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/measured_text.hpp"

#include "formats/number_output.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <variant>

namespace response {
namespace {

std::string megahertz(double value) {
    return formats::compactNumber(value, 6);
}

// A missing figure gives kNoFigureText; the sign is added only when the magnitude does not print
// as 0.00, so −0.004 shows as "0.00 dB", never "−0.00 dB".
std::string decibels(std::optional<double> value) {
    if (!value) {
        return kNoFigureText;
    }
    const std::string text = formats::fixedNumber(std::fabs(*value), 2);
    return (*value < 0 && text != "0.00" ? "−" : "") + text + " dB";
}

// Always signed, unlike decibels: 0 shows "+0.00 dB" and −0.004 shows "−0.00 dB".
std::string signedDecibels(std::optional<double> value) {
    if (!value) {
        return kNoFigureText;
    }
    return (*value < 0 ? "−" : "+") + formats::fixedNumber(std::fabs(*value), 2) + " dB";
}

// A wound inductor's deviation in turns, after its percentage; empty under half a turn.
std::string turnsText(const filter::FittedPart& part) {
    // Example: turnsOff 2 gives "：約2回巻き過ぎ（core）", and −2 gives the same count with "足りない".
    if (!part.turnsOff) {
        return {};
    }
    return "：約" + std::to_string(std::abs(*part.turnsOff)) + "回巻き" +
           (*part.turnsOff > 0 ? "過ぎ" : "足りない") + "（" + part.core + "）";
}

std::string deviationText(double deviation) {
    // Deviations under 5e-4 become 0 so a tiny negative one prints "+0.0 %": 0.123 gives "+12.3
    // %", −0.0003 gives "+0.0 %".
    const double percent = std::fabs(deviation) < 5e-4 ? 0.0 : 100 * deviation;
    return (percent < 0 ? "−" : "+") + formats::fixedNumber(std::fabs(percent), 1) + " %";
}

std::string valueText(const filter::FittedPart& part, double value) {
    // Inductors are shown in henries and every other kind in farads, with withPrefix's 4 as
    // precision.
    return formats::withPrefix(value, part.kind == filter::ElementKind::Inductor ? "H" : "F", 4);
}

std::string hertz(double value) {
    return formats::shortestForPeople(value) + " Hz";
}

std::string compact(double value) {
    return formats::compactNumber(value, 6);
}

// Why a file was refused: the reader's reasons, one for each kind.
std::string touchstoneReason(const formats::TouchstoneError& e) {
    using Kind = formats::TouchstoneErrorKind;
    // Every piece is built for every kind; each case picks the ones it needs.
    const std::string subject = "「" + e.subject + "」";
    const std::string found = std::to_string(e.found);
    const std::string expected = std::to_string(e.expected);
    switch (e.kind) {
    case Kind::CannotOpen:
        return "ファイルを開けません";
    case Kind::TooLarge:
        return found + " バイト以上あります。64 MiB を超えるファイルは読みません";
    case Kind::Empty:
        return "ファイルが空です";
    case Kind::NoData:
        return "周波数ごとのデータがありません";
    case Kind::OutOfMemory:
        return "読み込むメモリが足りません";
    case Kind::NotText:
        return "制御文字があります。テキストファイルではありません";
    case Kind::BadOptionLine:
        return subject +
               " はオプション行 (# Hz/kHz/MHz/GHz S RI/MA/DB R 抵抗) の項目ではありません";
    case Kind::UnsupportedParameter:
        return subject + " パラメータのファイルです。読めるのは S パラメータだけです";
    case Kind::BadReference:
        return "基準抵抗 " + subject + " が正の数ではありません";
    case Kind::UnequalReferences:
        return "ポートごとに基準抵抗が違います (" + compact(e.previous) + " Ω と " +
               compact(e.value) + " Ω)";
    case Kind::NotANumber:
        return subject + " は数値ではありません";
    case Kind::NotFinite:
        return subject + " は有限の数値ではありません";
    case Kind::ValueOutOfRange:
        return "値 " + compact(e.value) + " は扱える範囲を超えます";
    case Kind::WrongValueCount:
        // An expected count of 0 marks a line whose count fits no frequency row at all; otherwise
        // found is set against expected.
        return e.expected == 0
                   ? found + " 個の数値では周波数の行になりません"
                   : "1 周波数に " + found + " 個の数値があります (" + expected + " 個のはず)";
    case Kind::Truncated:
        return "最後の周波数のデータの途中で終わっています (" + found + " / " + expected + " 個)";
    case Kind::CannotTellPortCount:
        return "最初の周波数の数値が " + found +
               " 個で、1ポート (3個) とも2ポート (9個) とも決められません";
    case Kind::UnsupportedPortCount:
        return found + " ポートのファイルです。読めるのは 1、2 ポートだけです";
    case Kind::NegativeFrequency:
        return "周波数 " + hertz(e.value) + " が負です";
    case Kind::RepeatedFrequency:
        return "周波数 " + hertz(e.value) + " が 2 回あります";
    case Kind::UnsortedFrequency:
        return "周波数 " + hertz(e.value) + " が " + hertz(e.previous) +
               " の後にあります。周波数は昇順でなければなりません";
    case Kind::UnsupportedVersion:
        return "[Version] " + subject + " は読めません (1、2.0、2.1 のみ)";
    case Kind::UnknownKeyword:
        return "知らないキーワード " + subject + " があります";
    case Kind::MisplacedKeyword:
        return subject + " の位置が正しくありません";
    case Kind::MissingKeyword:
        return "データの前に " + subject + " がありません";
    case Kind::BadKeywordValue:
        return subject + " の値が正しくありません";
    case Kind::UnexpectedText:
        return subject + " はどのキーワードにも属しません";
    case Kind::FrequencyCountMismatch:
        return "周波数が " + found + " 個あります ([Number of Frequencies] は " + expected + ")";
    case Kind::MixedModeUnsupported:
        return "ミックスドモードのパラメータは読めません";
    case Kind::NoiseDataUnsupported:
        return "雑音パラメータは読めません";
    case Kind::BadTargetReference:
        return compact(e.value) + " Ω には換算できません";
    case Kind::RenormalisationSingular:
        return hertz(e.value) + " の S パラメータは基準抵抗を換算できません";
    }
    // Reached only for a kind matched by no case above.
    return "読めません";
}

} // namespace

std::uint32_t measuredColour(std::size_t index) {
    // Wraps around the table: index 5 gives 5 % 4 = 1, the second colour.
    return kMeasuredColours[index % kMeasuredColours.size()];
}

std::string touchstoneRefusal(std::string_view shown, const formats::TouchstoneError& error) {
    const std::string where = error.line > 0 ? std::to_string(error.line) + " 行目: " : "";
    return "「" + std::string(shown) +
           "」を測定データとして読めません。表示中のものはそのままです。\n" + where +
           touchstoneReason(error);
}

formats::TouchstoneResult readMeasuredText(std::string_view bytes, std::string_view fileName) {
    if (bytes.size() > formats::kTouchstoneMaxBytes) {
        return formats::TouchstoneError{formats::TouchstoneErrorKind::TooLarge,
                                        0,
                                        {},
                                        bytes.size(),
                                        formats::kTouchstoneMaxBytes};
    }
    return formats::readTouchstone(bytes, fileName);
}

formats::TouchstoneData inReference(const formats::TouchstoneData& measured, double ohm) {
    // Exact equality: a file already in the target reference is returned as read, without calling
    // renormalise.
    if (measured.referenceOhm == ohm) {
        return measured;
    }
    formats::TouchstoneResult renormalised = formats::renormalise(measured, ohm);
    if (auto* ok = std::get_if<formats::TouchstoneData>(&renormalised)) {
        return std::move(*ok);
    }
    // When renormalise fails, the data stays in its own reference.
    return measured;
}

formats::MeasuredResult measureFile(std::string_view name, const formats::TouchstoneData& data,
                                    const filter::Analysis& analysis,
                                    const filter::AnalysisRequest& request, bool computed) {
    formats::MeasuredResult result;
    result.file = std::string(name);
    result.ports = data.ports;
    result.points = data.frequenciesHz.size();
    // The design's resistance is recorded even without a computed design.
    result.referenceOhm = request.resistance;
    // Without a computed design the comparison and fit keep their defaults; measuredTitle still
    // shows ports and points.
    if (!computed) {
        return result;
    }
    // One renormalised copy feeds both the comparison and the fit, so both see the same reference.
    const formats::TouchstoneData inDesign = inReference(data, request.resistance);
    result.renormalisedFromOhm = inDesign.renormalisedFromOhm;
    const filter::Measurement measurement = formats::measurementOf(inDesign);
    result.comparison = filter::compareMeasured(analysis, request, measurement);
    result.fit = filter::fitMeasured(analysis, request, measurement);
    return result;
}

std::vector<filter::ResponsePoint> measuredCurvePoints(const formats::TouchstoneData& data,
                                                       double ohm, double fromMHz, double toMHz) {
    std::vector<filter::ResponsePoint> points;
    const formats::TouchstoneData inDesign = inReference(data, ohm);
    for (const filter::MeasuredPoint& point : formats::measurementOf(inDesign).points) {
        // The range is inclusive at both ends; points outside it are dropped, not clamped.
        if (point.frequencyMHz < fromMHz || point.frequencyMHz > toMHz) {
            continue;
        }
        filter::ResponsePoint shown{point.frequencyMHz, point.s21, point.s11, {}, 0, 0};
        // A one-port file has no S21 and a zero S21 has no decibels, so both are drawn at the
        // 1e-15 floor.
        if (inDesign.ports == 1 || std::abs(shown.s21) < 1e-15) {
            shown.s21 = 1e-15;
        }
        // Power accepted is 1 − |S11|²: |S11| = 0.5 gives 0.75; the clamp keeps it positive when
        // |S11| reaches 1 or more.
        shown.acceptedPower = std::max(1 - std::norm(point.s11), 1e-300);
        points.push_back(shown);
    }
    return points;
}

filter::ResponsePoint measuredPointAt(const std::vector<filter::ResponsePoint>& points,
                                      double frequencyMHz) {
    if (points.empty()) {
        // An empty curve reads as no transmission and total reflection at any frequency.
        return {frequencyMHz, 1e-15, 1, {}, 0, 0};
    }
    // Finds the first point at or above the frequency; the points must be ascending.
    const auto above = std::lower_bound(
        points.begin(), points.end(), frequencyMHz,
        [](const filter::ResponsePoint& point, double f) { return point.frequencyMHz < f; });
    // Before the first point or past the last, the nearest end is returned with its frequency
    // replaced, so the curve stays flat beyond its ends.
    if (above == points.begin() || above == points.end()) {
        filter::ResponsePoint end = above == points.end() ? points.back() : points.front();
        end.frequencyMHz = frequencyMHz;
        return end;
    }
    const filter::ResponsePoint& low = *(above - 1);
    const filter::ResponsePoint& high = *above;
    // Example: points at 10 and 14 MHz, asked at 11 MHz, share = 1 / 4 = 0.25; the complex
    // S-parameters are interpolated, not their decibels.
    const double share = (frequencyMHz - low.frequencyMHz) / (high.frequencyMHz - low.frequencyMHz);
    filter::ResponsePoint point = low;
    point.frequencyMHz = frequencyMHz;
    point.s21 = low.s21 + share * (high.s21 - low.s21);
    point.s11 = low.s11 + share * (high.s11 - low.s11);
    // A measured S21 of exactly 0 has no decibels; the analyser's floor lies far above this.
    if (std::abs(point.s21) < 1e-15) {
        point.s21 = 1e-15;
    }
    point.acceptedPower = std::max(1 - std::norm(point.s11), 1e-300);
    return point;
}

std::string measuredCurveLabel(std::string_view fileName) {
    return "測定: " + std::string(fileName);
}

std::string measuredTitle(std::string_view fileName, const formats::MeasuredResult& result) {
    std::string title = "測定: " + std::string(fileName) + "（" + std::to_string(result.ports) +
                        "ポート、" + std::to_string(result.points) + "点";
    // Set only when measureFile actually renormalised the file.
    if (result.renormalisedFromOhm) {
        title += "、" + compact(*result.renormalisedFromOhm) + " Ω から " +
                 compact(result.referenceOhm) + " Ω に換算";
    }
    return title + "）";
}

TableText measuredComparisonText(const formats::MeasuredResult& result,
                                 const filter::Analysis& analysis) {
    TableText table;
    table.headers = {"項目", "周波数", "測定", "設計", "差"};
    const auto mhzOrNone = [](const std::optional<double>& value) {
        return value ? megahertz(*value) + " MHz" : std::string(kNoFigureText);
    };
    // The measured −3 dB frequency goes in the frequency column and the design's in the design
    // column, the measured and difference cells left empty.
    table.rows.push_back({"−3 dB 周波数", mhzOrNone(result.comparison.halfPowerMHz), "",
                          mhzOrNone(analysis.halfPowerMHz), ""});
    for (const filter::MeasuredDifference& d : result.comparison.differences) {
        // The label "fc" is shown as カットオフ; every other label is shown as given.
        table.rows.push_back({d.label == "fc" ? std::string("カットオフ") : d.label,
                              megahertz(d.frequencyMHz) + " MHz", decibels(d.measuredDb),
                              decibels(d.designDb), signedDecibels(d.differenceDb())});
    }
    return table;
}

std::string fitVerdictText(const filter::MeasuredFit& fit) {
    const auto two = [](double value) { return formats::significantNumber(value, 2); };
    // Every verdict returns its own text; the empty return after the switch covers any other
    // value.
    switch (fit.verdict) {
    case filter::FitVerdict::Trusted:
        return "部品値の推定（残差 " + two(fit.residualAfter) + "、実装値のままでは " +
               two(fit.residualBefore) + "）";
    case filter::FitVerdict::OnePort:
        return "1ポートのファイルには S21 がないため、部品値は推定しません。";
    case filter::FitVerdict::TooFewPoints:
        return "カットオフの 1/4〜2.5 倍にある測定点が " + std::to_string(fit.pointsInBand) +
               " 点しかなく、部品値は推定しません。";
    case filter::FitVerdict::PoorResidual:
        return "推定は信頼できません: 最良の値でも測定と合いません（残差 " +
               two(fit.residualAfter) +
               "）。部品値以外の原因（配線、接続、校正）を疑ってください。";
    case filter::FitVerdict::AtLimit:
        return "推定は信頼できません: 部品値を半分から 2 倍の範囲で動かしても合いません。"
               "別のフィルタの測定ではありませんか。";
    }
    return {};
}

std::optional<TableText> fittedPartsText(const filter::MeasuredFit& fit) {
    // With no parts, the panel shows the verdict alone.
    if (fit.parts.empty()) {
        return std::nullopt;
    }
    TableText table;
    table.headers = {"部品", "実装値", "推定値", "ずれ"};
    for (std::size_t k = 0; k < fit.parts.size(); ++k) {
        const filter::FittedPart& part = fit.parts[k];
        // The row whose index equals mostOff gets the marker; any other value of mostOff marks
        // none.
        table.rows.push_back({part.name + (fit.mostOff == k ? " ◀ 最大" : ""),
                              valueText(part, part.builtValue), valueText(part, part.fittedValue),
                              deviationText(part.deviation()) + turnsText(part)});
    }
    return table;
}

} // namespace response
