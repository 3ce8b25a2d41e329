// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/band_text.hpp"

#include "formats/number_output.hpp"

#include <cmath>
#include <numbers>

namespace response {
namespace {

std::string megahertz(double value) {
    return formats::compactNumber(value, 6);
}

std::string decibels(double value) {
    return formats::fixedNumber(value, 2);
}

// Strings are appended to, not made from a literal plus a temporary: for that GCC 12 at -O2
// warns falsely of an overlap (-Wrestrict).
std::string marginText(double margin) {
    // The sign is taken from the raw margin, and a margin within 0.005 of zero is written as zero,
    // so a tiny negative such as -0.004 shows as 0.00 with no minus sign while +0.004 shows as
    // +0.00.
    std::string text = margin >= 0 ? "+" : "";
    text += decibels(std::abs(margin) < 0.005 ? 0.0 : margin);
    return text;
}

} // namespace

std::string bandPresetLabel(const filter::BandPreset& preset) {
    return std::string(preset.name) + " (" + megahertz(preset.lowMHz) + "〜" +
           megahertz(preset.highMHz) + " MHz)";
}

// Butterworth falls out of the switch so that the function returns a name on every path, even for
// a value that is none of the enumerators.
std::string familyTitleText(filter::Family family) {
    switch (family) {
    case filter::Family::Chebyshev:
        return "チェビシェフ";
    case filter::Family::Elliptic:
        return "楕円関数";
    case filter::Family::Butterworth:
        break;
    }
    return "バタワース";
}

std::vector<std::string> bandTableHeaders() {
    return {"方式",        "次数",          "部品数",           "遮断周波数 MHz",
            "リップル dB", "第2高調波 dBc", "第3高調波 dBc",    "帯域内の反射損失 dB",
            "余裕 第2 dB", "余裕 第3 dB",   "余裕 反射損失 dB", "適合"};
}

// The cells must stay in the order of bandTableHeaders. A Butterworth ladder has no ripple, so
// that cell shows a dash.
std::vector<std::string> bandCandidateCells(const filter::FamilyCandidate& c) {
    return {familyTitleText(c.family),
            std::to_string(c.order),
            std::to_string(c.parts),
            formats::compactNumber(c.cutoffMHz, 6),
            c.family == filter::Family::Butterworth ? "—" : formats::compactNumber(c.rippleDb, 3),
            decibels(c.secondHarmonicDbc),
            decibels(c.thirdHarmonicDbc),
            decibels(c.worstReturnLossDb),
            marginText(c.secondMarginDb),
            marginText(c.thirdMarginDb),
            marginText(c.returnLossMarginDb),
            c.meets ? "○" : "×"};
}

std::string bandEdgeProblem(double lowMHz, double highMHz) {
    // Written as a negated comparison so that a NaN edge also fails and is reported rather than
    // passing.
    if (!(highMHz > lowMHz)) {
        return "下端より高い周波数を入力してください";
    }
    // The low edge's second harmonic must lie above the band: low 7.0 allows a high edge up to,
    // but not including, 14.0.
    if (!(highMHz < 2 * lowMHz)) {
        return "下端の2倍未満にしてください（第2高調波が帯域に入ります）";
    }
    return {};
}

std::string bandVerdict(const filter::BandComparison& comparison) {
    if (comparison.recommended) {
        const filter::FamilyCandidate& c = comparison.candidates[*comparison.recommended];
        std::string text = "推奨: ";
        text += familyTitleText(c.family) + " " + std::to_string(c.order) + "次（部品 " +
                std::to_string(c.parts) + " 個）、遮断周波数 " +
                formats::compactNumber(c.cutoffMHz, 6) + " MHz";
        return text;
    }
    // Without a recommendation, lists each candidate's shortfalls on its own line.
    std::string text = "9次までどの方式も条件を満たしません:";
    for (const filter::FamilyCandidate& c : comparison.candidates) {
        std::string shorts;
        const auto add = [&shorts](const char* what, double margin) {
            // Shortfalls after the first are joined with a Japanese comma.
            shorts += shorts.empty() ? "" : "、";
            // Negating the negative margin gives the shortfall as a positive figure: a margin of
            // -3.5 reads "3.50 dB 不足".
            shorts += std::string(what) + decibels(-margin) + " dB 不足";
        };
        if (c.secondMarginDb < 0) {
            add("第2高調波が ", c.secondMarginDb);
        }
        if (c.thirdMarginDb < 0) {
            add("第3高調波が ", c.thirdMarginDb);
        }
        // A return-loss margin short by less than 0.005 dB is not listed, the same margin the
        // table writes as zero.
        if (c.returnLossMarginDb < -0.005) {
            add("反射損失が ", c.returnLossMarginDb);
        }
        text += '\n';
        text += familyTitleText(c.family) + " " + std::to_string(c.order) + "次: " + shorts;
    }
    return text;
}

std::string familyDesignTitle(filter::Family family, int order, std::string_view formName,
                              double cutoffMHz, double resistance) {
    return familyTitleText(family) + " " + std::to_string(order) + "次 " + std::string(formName) +
           " — 通過域端 " + megahertz(cutoffMHz) + " MHz, " +
           formats::compactNumber(resistance, 6) + " Ω";
}

double calculatorCutoffMHz(const filter::FamilyCandidate& candidate) {
    // For a 7.2 MHz cutoff: 7.2 × 6.283185 / 6.28 ≈ 7.2037 MHz, which the calculator's 6.28 turns
    // back into 7.2 MHz.
    return candidate.cutoffMHz * 2 * std::numbers::pi / 6.28;
}

} // namespace response
