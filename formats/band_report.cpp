// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/band_report.hpp"

#include "formats/ladder_names.hpp"
#include "formats/number_output.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace formats {
namespace {

// A margin that rounds to zero is written 0.00, not -0.00: each choice puts one figure exactly on
// its requirement, and the rounding of the last bits says nothing.
std::string dB(double value) {
    if (!std::isfinite(value)) {
        return "-";
    }
    return fixedNumber(std::abs(value) < 0.005 ? 0.0 : value, 2);
}

std::string mhz(double value) {
    return compactNumber(value, 6) + " MHz";
}

std::string json(double value) {
    return std::isfinite(value) ? shortestNumber(value) : std::string("null");
}

std::string padLeft(std::string text, std::size_t width) {
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string padRight(std::string text, std::size_t width) {
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Column widths count bytes; the table is ASCII.
std::string tableRows(const std::vector<std::vector<std::string>>& rows) {
    std::vector<std::size_t> widths(rows.front().size(), 0);
    for (const auto& row : rows) {
        for (std::size_t k = 0; k < row.size(); ++k) {
            widths[k] = std::max(widths[k], row[k].size());
        }
    }
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t k = 0; k < row.size(); ++k) {
            line += k == 0 ? padRight(row[k], widths[k]) : "  " + padLeft(row[k], widths[k]);
        }
        text += line + "\n";
    }
    return text;
}

} // namespace

std::string bandShortfall(const filter::FamilyCandidate& c, const filter::BandRequirements& r) {
    std::string text;
    const auto add = [&](double margin, std::string_view what, double figure, double required,
                         std::string_view unit) {
        if (margin >= 0 || c.meets) {
            return;
        }
        if (!text.empty()) {
            text += "; ";
        }
        text += std::string(what) + " " + fixedNumber(-margin, 2) + " dB short (" +
                fixedNumber(figure, 2) + " of " + compactNumber(required, 6) + " " +
                std::string(unit) + ")";
    };
    add(c.secondMarginDb, "2nd harmonic", c.secondHarmonicDbc, r.harmonicDbc, "dBc");
    add(c.thirdMarginDb, "3rd harmonic", c.thirdHarmonicDbc, r.harmonicDbc, "dBc");
    add(c.returnLossMarginDb, "return loss", c.worstReturnLossDb, r.returnLossDb, "dB");
    return text;
}

std::string bandTable(const filter::BandComparison& comparison) {
    const filter::BandRequirements& r = comparison.requirements;
    std::string text = "Band " + compactNumber(r.lowMHz, 6) + " to " + mhz(r.highMHz) + ", " +
                       compactNumber(r.resistance, 6) + " ohm, " + std::string(formName(r.form)) +
                       " form\n";
    text += "Requirements: harmonics at " + mhz(2 * r.lowMHz) + " and " + mhz(3 * r.lowMHz) +
            " at least " + compactNumber(r.harmonicDbc, 6) + " dBc; return loss at least " +
            compactNumber(r.returnLossDb, 6) + " dB across the band\n\n";
    std::vector<std::vector<std::string>> rows{{"Family", "Order", "Parts", "Cutoff MHz",
                                                "Ripple dB", "2nd dBc", "3rd dBc", "RL dB",
                                                "Margin 2nd", "Margin 3rd", "Margin RL", "Meets"}};
    for (const filter::FamilyCandidate& c : comparison.candidates) {
        rows.push_back(
            {std::string(familyName(c.family)), std::to_string(c.order), std::to_string(c.parts),
             compactNumber(c.cutoffMHz, 6),
             c.family == filter::Family::Butterworth ? "-" : compactNumber(c.rippleDb, 3),
             dB(c.secondHarmonicDbc), dB(c.thirdHarmonicDbc), dB(c.worstReturnLossDb),
             dB(c.secondMarginDb), dB(c.thirdMarginDb), dB(c.returnLossMarginDb),
             c.meets ? "yes" : "no"});
    }
    text += tableRows(rows);
    text += "\nCutoff: the -3 dB point of a Butterworth ladder, the ripple edge of the others.\n";
    for (const filter::FamilyCandidate& c : comparison.candidates) {
        if (c.family == filter::Family::Elliptic) {
            text += "Elliptic stopband from " + mhz(c.stopbandEdgeMHz) + ", at least " +
                    fixedNumber(c.stopbandMinimumDb, 2) + " dB down.\n";
        }
    }
    if (comparison.recommended) {
        const filter::FamilyCandidate& c = comparison.candidates[*comparison.recommended];
        text += "Recommended: " + std::string(familyTitle(c.family)) + " of order " +
                std::to_string(c.order) + ", " + std::to_string(c.parts) + " parts, cutoff " +
                mhz(c.cutoffMHz) + "\n";
    } else {
        text += "No family meets the requirements up to order 9:\n";
        for (const filter::FamilyCandidate& c : comparison.candidates) {
            text += "  " + std::string(familyTitle(c.family)) + " order " +
                    std::to_string(c.order) + ": " + bandShortfall(c, r) + "\n";
        }
    }
    return text;
}

std::string bandJson(const filter::BandComparison& comparison, const std::string& design) {
    const filter::BandRequirements& r = comparison.requirements;
    std::string text = "{\n";
    text += "  \"band\": {\"low_mhz\": " + json(r.lowMHz) + ", \"high_mhz\": " + json(r.highMHz) +
            ", \"resistance_ohm\": " + json(r.resistance) + ", \"form\": \"" +
            std::string(formName(r.form)) + "\"},\n";
    text += "  \"requirements\": {\"harmonic_dbc\": " + json(r.harmonicDbc) +
            ", \"return_loss_db\": " + json(r.returnLossDb) + "},\n";
    text += "  \"candidates\": [\n";
    for (std::size_t k = 0; k < comparison.candidates.size(); ++k) {
        const filter::FamilyCandidate& c = comparison.candidates[k];
        text += "    {\"family\": \"" + std::string(familyName(c.family)) +
                "\", \"order\": " + std::to_string(c.order) +
                ", \"parts\": " + std::to_string(c.parts) +
                ", \"meets\": " + (c.meets ? "true" : "false") +
                ", \"cutoff_mhz\": " + json(c.cutoffMHz);
        if (c.family != filter::Family::Butterworth) {
            text += ", \"ripple_db\": " + json(c.rippleDb);
        }
        if (c.family == filter::Family::Elliptic) {
            text += ", \"stopband_edge_mhz\": " + json(c.stopbandEdgeMHz) +
                    ", \"stopband_minimum_db\": " + json(c.stopbandMinimumDb);
        }
        text += ", \"second_harmonic_dbc\": " + json(c.secondHarmonicDbc) +
                ", \"third_harmonic_dbc\": " + json(c.thirdHarmonicDbc) +
                ", \"worst_return_loss_db\": " + json(c.worstReturnLossDb) +
                ", \"margins_db\": {\"second_harmonic\": " + json(c.secondMarginDb) +
                ", \"third_harmonic\": " + json(c.thirdMarginDb) +
                ", \"return_loss\": " + json(c.returnLossMarginDb) + "}}" +
                (k + 1 < comparison.candidates.size() ? ",\n" : "\n");
    }
    text += "  ],\n  \"recommended\": ";
    text +=
        comparison.recommended
            ? "\"" +
                  std::string(familyName(comparison.candidates[*comparison.recommended].family)) +
                  "\""
            : std::string("null");
    if (!design.empty()) {
        // The design's own object, indented one level.
        std::string nested;
        for (std::size_t at = 0; at < design.size();) {
            const std::size_t end = std::min(design.find('\n', at), design.size());
            const std::string_view line(design.data() + at, end - at);
            if (!line.empty()) {
                nested += (nested.empty() ? "" : "\n  ") + std::string(line);
            }
            at = end + 1;
        }
        text += ",\n  \"design\": " + nested;
    }
    return text + "\n}\n";
}

} // namespace formats
