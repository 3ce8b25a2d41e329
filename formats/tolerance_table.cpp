// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/tolerance_table.hpp"

#include "formats/number_output.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace formats {
namespace {

using filter::MonteCarlo;
using filter::PartSensitivity;

// dB figures are written with two fixed decimals, frequencies with six digits and sensitivities
// with three significant digits. kNoFigure stands in a cell that has no finite value.
constexpr int kDbDecimals = 2;
constexpr int kFrequencyDigits = 6;
constexpr int kSensitivityDigits = 3;
constexpr std::string_view kNoFigure = "—";

// Columns padded to their widest cell (characters, not the bytes of µ or ±), the first left.
class Columns {
  public:
    // Rows may differ in length. A short row just leaves its later columns empty.
    void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

    // The first pass finds every column's widest cell over all rows, so the table is laid out only
    // after the last add.
    std::string text(std::string_view indent) const {
        std::vector<std::size_t> widths;
        for (const auto& row : rows_) {
            widths.resize(std::max(widths.size(), row.size()), 0);
            for (std::size_t c = 0; c < row.size(); ++c) {
                widths[c] = std::max(widths[c], width(row[c]));
            }
        }
        std::string text;
        for (const auto& row : rows_) {
            std::string line(indent);
            for (std::size_t c = 0; c < row.size(); ++c) {
                // The first column is left-aligned and padded on the right; the others are
                // right-aligned and joined by two spaces. With widths 4 and 6, the row "L1", "4.7
                // µH" becomes "L1  " + "  " + "4.7 µH".
                const std::string padding(widths[c] - width(row[c]), ' ');
                line += c ? "  " : "";
                line += c == 0 ? row[c] + padding : padding + row[c];
            }
            // Trimming removes the padding after a left-aligned cell when it ends the row, so no
            // line ends in spaces.
            while (!line.empty() && line.back() == ' ') {
                line.pop_back();
            }
            text += line + "\n";
        }
        return text;
    }

  private:
    // The width counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "µH" is
    // three bytes but two characters and still lines up.
    static std::size_t width(std::string_view text) {
        return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    }
    std::vector<std::vector<std::string>> rows_;
};

// A fraction is scaled to percent with four digits: 0.05 becomes 5 followed by " %".
std::string percent(double relative) {
    return compactNumber(relative * 100, 4) + " %";
}

// NaN or an infinity shows as the dash rather than as a number.
std::string dbText(double value) {
    return std::isfinite(value) ? fixedNumber(value, kDbDecimals) : std::string(kNoFigure);
}

// An empty optional and a non-finite value both give the dash.
std::string optionalText(const std::optional<double>& value, int digits) {
    return value && std::isfinite(*value) ? significantNumber(*value, digits)
                                          : std::string(kNoFigure);
}

// Every warning gets one sentence, and NoCurrent takes the fallback after the switch.
std::string_view warningText(filter::WindingWarning warning) {
    switch (warning) {
    case filter::WindingWarning::OutsideMixRange:
        return "the frequency lies outside the mix's recommended range";
    case filter::WindingWarning::NoCoreFits:
        return "no core of the mix takes every winding in one layer; the largest is shown";
    case filter::WindingWarning::NotOneLayer:
        return "some windings need more than one layer on this core";
    case filter::WindingWarning::WireTooThin:
        return "some currents need wire thicker than AWG 10; AWG 10 is shown";
    case filter::WindingWarning::NoCurrent:
        break;
    }
    return "no power given: the wire is the thinnest the rule allows (AWG 28)";
}

std::string_view specText(filter::SpecFigure figure) {
    switch (figure) {
    case filter::SpecFigure::SecondHarmonic:
        return "2f0 attenuation";
    case filter::SpecFigure::ThirdHarmonic:
        return "3f0 attenuation";
    case filter::SpecFigure::ReturnLoss:
        break;
    }
    return "passband return loss";
}

// The text reads share ± standard error, then passed of trials in parentheses, with both shares in
// percent.
std::string yieldText(const filter::YieldEstimate& estimate) {
    return percent(estimate.share) + " ± " + percent(estimate.standardError) + " (" +
           std::to_string(estimate.passed) + " of " + std::to_string(estimate.trials) + ")";
}

} // namespace

// No wound ladder gives an empty string, so a caller can append the result whatever the analysis
// holds.
std::string windingTable(const filter::Analysis& analysis) {
    if (!analysis.wound) {
        return {};
    }
    const filter::WoundLadder& wound = *analysis.wound;
    const filter::ToroidCore& core = wound.core;
    std::string text =
        "\nWindings on " + filter::coreName(core) + " (mix " + std::to_string(core.mix) + ", AL " +
        compactNumber(core.alMicrohenryPer100Turns, 4) + " µH/100 turns" +
        (wound.chosenBySize ? ", the smallest that takes every winding" : "") + "):\n";
    Columns table;
    table.add({"Part", "Wanted", "Turns", "Wound", "Wire", "Layer", "Cut length", "Current"});
    for (const filter::WoundInductor& inductor : wound.inductors) {
        const filter::WindingPlan& plan = inductor.plan;
        // The Layer cell is turns over the one-layer limit, with " !" added when the winding does
        // not fit: 30 turns against a limit of 25 gives "30/25 !". The cut length is rounded to
        // whole millimetres, and a winding with no current shows the dash.
        table.add({inductor.name, significantNumber(inductor.targetMicrohenry, 4) + " µH",
                   std::to_string(plan.turns),
                   significantNumber(plan.woundInductanceMicrohenry, 4) + " µH",
                   "AWG " + std::to_string(plan.wire.awg) + " (" +
                       fixedNumber(plan.wire.bareDiameterMm, 2) + " mm)",
                   std::to_string(plan.turns) + "/" + std::to_string(plan.singleLayerLimit) +
                       (plan.fitsSingleLayer() ? "" : " !"),
                   compactNumber(std::round(plan.cutLengthMm), 6) + " mm",
                   inductor.rmsCurrentAmpere
                       ? significantNumber(*inductor.rmsCurrentAmpere, 3) + " A"
                       : std::string(kNoFigure)});
    }
    text += table.text("  ");
    text += "  Layer: turns / the most one layer holds. Cut length: the turns and two 25 mm "
            "leads.\n";
    // Each warning is printed on its own line after the table, in the order the ladder lists them.
    for (const filter::WindingWarning warning : wound.warnings) {
        text += "  Warning: " + std::string(warningText(warning)) + ".\n";
    }
    return text;
}

std::string monteCarloTable(const MonteCarlo& run) {
    std::string text =
        "\nMonte Carlo: " + std::to_string(run.trials) + " trials, seed " +
        std::to_string(run.seed) + ", " +
        (run.spread == filter::Spread::Gaussian ? "Gaussian (σ = tolerance/3)" : "uniform") +
        "; capacitors ±" + percent(run.capacitorTolerance) + ", inductors ±" +
        percent(run.inductorTolerance) + "\n";
    Columns spread;
    spread.add({"Figure", "lowest", "5 %", "median", "95 %", "highest"});
    // Frequencies get six digits; dB figures get two decimals, or the dash when not finite.
    const auto addSpread = [&](const std::string& name, const filter::FigureSpread& s,
                               bool frequency) {
        const auto cell = [frequency](double v) {
            return frequency ? compactNumber(v, kFrequencyDigits) : dbText(v);
        };
        spread.add(
            {name, cell(s.lowest), cell(s.p5), cell(s.median), cell(s.p95), cell(s.highest)});
    };
    if (run.halfPowerMHz) {
        addSpread("-3 dB frequency, MHz", *run.halfPowerMHz, true);
    }
    if (run.worstReturnLossDb) {
        addSpread("Passband worst return loss, dB", *run.worstReturnLossDb, false);
    }
    // The harmonic at index k is (k + 2) f0, so index 0 is labelled "2f0".
    for (std::size_t k = 0; k < run.harmonicAttenuationDb.size(); ++k) {
        addSpread(std::to_string(k + 2) + "f0 attenuation, dB", run.harmonicAttenuationDb[k],
                  false);
    }
    text += spread.text("  ");
    // The yield block appears only when the run has one. It gives the combined yield for all
    // limits joined by ", ", then each limit's yield on its own.
    if (run.yield) {
        std::string limits;
        for (const filter::LimitYield& limit : run.limitYields) {
            limits += (limits.empty() ? "" : ", ") + std::string(specText(limit.figure)) + " ≥ " +
                      compactNumber(limit.limitDb, 6) + " dB";
        }
        text += "Yield: " + yieldText(*run.yield) + " for " + limits + "\n";
        for (const filter::LimitYield& limit : run.limitYields) {
            text += "  " + std::string(specText(limit.figure)) + " ≥ " +
                    compactNumber(limit.limitDb, 6) + " dB alone: " + yieldText(limit.estimate) +
                    "\n";
        }
        if (!run.nominalMeetsSpec) {
            text += "  The ladder as built, every part at its value, does not meet these limits.\n";
        }
    }
    text += "Change per +1 % of each part:\n";
    Columns sensitivity;
    std::vector<std::string> header{"Part", "-3 dB, MHz"};
    // The header's shape comes from the first part alone: whether it has a return-loss figure and
    // how many harmonics it has. Rows from other parts line up under it only if every part has the
    // same shape.
    const bool operating = !run.sensitivities.empty() && run.sensitivities[0].worstReturnLossDb;
    const std::size_t harmonics =
        run.sensitivities.empty() ? 0 : run.sensitivities[0].harmonicAttenuationDb.size();
    if (operating) {
        header.emplace_back("Return loss, dB");
    }
    for (std::size_t k = 0; k < harmonics; ++k) {
        header.push_back(std::to_string(k + 2) + "f0, dB");
    }
    sensitivity.add(header);
    for (const PartSensitivity& part : run.sensitivities) {
        std::vector<std::string> row{part.name,
                                     optionalText(part.halfPowerMHz, kSensitivityDigits)};
        if (operating) {
            row.push_back(optionalText(part.worstReturnLossDb, kSensitivityDigits));
        }
        for (const double db : part.harmonicAttenuationDb) {
            row.push_back(optionalText(db, kSensitivityDigits));
        }
        sensitivity.add(row);
    }
    text += sensitivity.text("  ");
    // rankSensitivities orders the parts for the chosen figure, and the first in that order is
    // named. If nothing is ranked, the dash is shown.
    const auto most = [&](const std::function<std::optional<double>(const PartSensitivity&)>& f) {
        const std::vector<std::size_t> order = filter::rankSensitivities(run.sensitivities, f);
        return order.empty() ? std::string(kNoFigure) : run.sensitivities[order[0]].name;
    };
    text += "  Moves most: -3 dB frequency " +
            most([](const PartSensitivity& p) { return p.halfPowerMHz; });
    if (operating) {
        text +=
            ", return loss " + most([](const PartSensitivity& p) { return p.worstReturnLossDb; });
        // The 2f0 ranking is added only with an operating return-loss figure, and it reads entry 0
        // of every part. Each part must then have a 2f0 entry.
        if (harmonics > 0) {
            text += ", 2f0 " + most([](const PartSensitivity& p) {
                        return std::optional<double>(p.harmonicAttenuationDb[0]);
                    });
        }
    }
    return text + "\n";
}

} // namespace formats
