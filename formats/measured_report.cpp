// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/measured_report.hpp"

#include "formats/number_output.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace formats {
namespace {

std::string jsonText(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00";
            out += kHex[static_cast<unsigned char>(c) >> 4];
            out += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string jsonNumber(std::optional<double> value) {
    return value && std::isfinite(*value) ? shortestNumber(*value) : "null";
}

std::string csvNumber(std::optional<double> value) {
    return value && std::isfinite(*value) ? shortestNumber(*value) : "";
}

// A file name in a CSV field: quoted when it holds a comma, a quote or a line end (RFC 4180).
std::string csvText(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

std::string unitOf(filter::ElementKind kind) {
    return kind == filter::ElementKind::Inductor ? "H" : "F";
}

std::string percent(double deviation) {
    // No "-0.0 %" for a part the fit leaves where it was.
    const double value = std::fabs(deviation) < 5e-4 ? 0.0 : 100 * deviation;
    std::string text = value >= 0 ? "+" : "";
    text += fixedNumber(value, 1);
    text += " %";
    return text;
}

std::string verdictKey(filter::FitVerdict verdict) {
    switch (verdict) {
    case filter::FitVerdict::Trusted:
        return "trusted";
    case filter::FitVerdict::OnePort:
        return "one_port";
    case filter::FitVerdict::TooFewPoints:
        return "too_few_points";
    case filter::FitVerdict::PoorResidual:
        return "poor_residual";
    case filter::FitVerdict::AtLimit:
        return "at_limit";
    }
    return "unknown";
}

std::string padded(std::string text, std::size_t width, bool right = false) {
    // Counted in code points, so that "µ" takes one column.
    std::size_t shown = 0;
    for (const char c : text) {
        shown += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }
    if (shown >= width) {
        return text;
    }
    const std::string blanks(width - shown, ' ');
    return right ? blanks + text : text + blanks;
}

} // namespace

filter::Measurement measurementOf(const TouchstoneData& data) {
    filter::Measurement measurement;
    measurement.twoPort = data.ports == 2;
    measurement.points.reserve(data.frequenciesHz.size());
    for (std::size_t k = 0; k < data.frequenciesHz.size(); ++k) {
        measurement.points.push_back({data.frequenciesHz[k] / 1e6, data.s[k].s11,
                                      measurement.twoPort ? data.s[k].s21 : 0.0});
    }
    return measurement;
}

std::variant<MeasuredResult, std::string> measureFile(const std::filesystem::path& path,
                                                      const filter::Analysis& analysis,
                                                      const filter::AnalysisRequest& request) {
    const std::string name = path.string();
    TouchstoneResult read = readTouchstoneFile(path);
    if (const auto* error = std::get_if<TouchstoneError>(&read)) {
        return name + ": " + englishMessage(*error);
    }
    MeasuredResult result;
    result.file = name;
    result.referenceOhm = analysis.design.resistance;
    if (std::get<TouchstoneData>(read).referenceOhm != result.referenceOhm) {
        read = renormalise(std::get<TouchstoneData>(read), result.referenceOhm);
        if (const auto* error = std::get_if<TouchstoneError>(&read)) {
            return name + ": " + englishMessage(*error);
        }
    }
    const TouchstoneData& data = std::get<TouchstoneData>(read);
    result.ports = data.ports;
    result.points = data.frequenciesHz.size();
    result.renormalisedFromOhm = data.renormalisedFromOhm;
    const filter::Measurement measurement = measurementOf(data);
    result.comparison = filter::compareMeasured(analysis, request, measurement);
    result.fit = filter::fitMeasured(analysis, request, measurement);
    return result;
}

std::string fitVerdictText(const filter::MeasuredFit& fit) {
    switch (fit.verdict) {
    case filter::FitVerdict::Trusted:
        return "trusted";
    case filter::FitVerdict::OnePort:
        return "not fitted: a one-port file has no S21";
    case filter::FitVerdict::TooFewPoints:
        return "not fitted: " + std::to_string(fit.pointsInBand) +
               " measured frequencies within a quarter to 2.5 times the cutoff, too few";
    case filter::FitVerdict::PoorResidual:
        return "not trusted: the best fit still misses the measurement (residual " +
               significantNumber(fit.residualAfter, 2) + "); another fault than a part's value?";
    case filter::FitVerdict::AtLimit:
        return "not trusted: a part would need less than half or more than twice its value";
    }
    return "unknown";
}

std::string turnsHint(const filter::FittedPart& part) {
    if (!part.turnsOff) {
        return {};
    }
    const int turns = std::abs(*part.turnsOff);
    return "about " + (turns == 1 ? std::string("one turn") : std::to_string(turns) + " turns") +
           (*part.turnsOff > 0 ? " too many" : " too few") + " on " + part.core;
}

std::string measuredTable(const std::vector<MeasuredResult>& results,
                          const filter::Analysis& analysis) {
    std::string text;
    for (const MeasuredResult& result : results) {
        text += "\nMeasured " + result.file + " (" + std::to_string(result.ports) + "-port, " +
                std::to_string(result.points) + " points";
        if (result.renormalisedFromOhm) {
            text += ", renormalised from " + compactNumber(*result.renormalisedFromOhm, 6) +
                    " to " + compactNumber(result.referenceOhm, 6) + " ohm";
        }
        text += "):\n";
        const filter::MeasuredComparison& comparison = result.comparison;
        text += "  -3 dB frequency  " +
                (comparison.halfPowerMHz ? compactNumber(*comparison.halfPowerMHz, 5) + " MHz"
                                         : std::string("not found")) +
                (analysis.halfPowerMHz
                     ? " (design " + compactNumber(*analysis.halfPowerMHz, 5) + " MHz)"
                     : std::string()) +
                "\n";
        text += "  At   Frequency     Measured      Design  Difference\n";
        for (const filter::MeasuredDifference& d : comparison.differences) {
            const auto db = [](std::optional<double> value) {
                return value ? fixedNumber(*value, 2) + " dB" : std::string("-");
            };
            text += "  " + padded(d.label, 4) +
                    padded(compactNumber(d.frequencyMHz, 5) + " MHz", 11, true) +
                    padded(db(d.measuredDb), 13, true) + padded(db(d.designDb), 12, true) +
                    padded(db(d.differenceDb()), 12, true) + "\n";
        }
        const filter::MeasuredFit& fit = result.fit;
        text += "  Fit of the part values: " + fitVerdictText(fit);
        if (!fit.parts.empty()) {
            text += "; residual " + significantNumber(fit.residualAfter, 2) + " (built values " +
                    significantNumber(fit.residualBefore, 2) + "), " +
                    std::to_string(fit.pointsInBand) + " points";
        }
        text += "\n";
        if (!fit.parts.empty()) {
            text += "  Part       Built      Fitted  Deviation\n";
            for (std::size_t k = 0; k < fit.parts.size(); ++k) {
                const filter::FittedPart& part = fit.parts[k];
                text += "  " + padded(part.name, 4) +
                        padded(withPrefix(part.builtValue, unitOf(part.kind), 4), 10, true) +
                        padded(withPrefix(part.fittedValue, unitOf(part.kind), 4), 12, true) +
                        padded(percent(part.deviation()), 11, true) +
                        (part.turnsOff ? ": " + turnsHint(part) : std::string()) +
                        (fit.mostOff == k ? "  <- most off" : "") +
                        (part.atLimit ? "  (at the limit)" : "") + "\n";
            }
        }
    }
    return text;
}

std::string measuredJson(const std::vector<MeasuredResult>& results) {
    std::string text = "\"measured\": [";
    for (std::size_t r = 0; r < results.size(); ++r) {
        const MeasuredResult& result = results[r];
        text += r == 0 ? "\n    {" : ",\n    {";
        text += "\"file\": " + jsonText(result.file) +
                ", \"ports\": " + std::to_string(result.ports) +
                ", \"points\": " + std::to_string(result.points) +
                ", \"reference_ohm\": " + jsonNumber(result.referenceOhm) +
                ", \"renormalised_from_ohm\": " + jsonNumber(result.renormalisedFromOhm) +
                ",\n     \"half_power_mhz\": " + jsonNumber(result.comparison.halfPowerMHz) +
                ",\n     \"differences\": [";
        const auto& differences = result.comparison.differences;
        for (std::size_t k = 0; k < differences.size(); ++k) {
            const filter::MeasuredDifference& d = differences[k];
            text += (k == 0 ? "" : ", ") + std::string("{\"at\": ") + jsonText(d.label) +
                    ", \"mhz\": " + jsonNumber(d.frequencyMHz) +
                    ", \"measured_db\": " + jsonNumber(d.measuredDb) +
                    ", \"design_db\": " + jsonNumber(d.designDb) +
                    ", \"difference_db\": " + jsonNumber(d.differenceDb()) + "}";
        }
        const filter::MeasuredFit& fit = result.fit;
        text += "],\n     \"fit\": {\"verdict\": " + jsonText(verdictKey(fit.verdict)) +
                ", \"message\": " + jsonText(fitVerdictText(fit)) +
                ", \"points_in_band\": " + std::to_string(fit.pointsInBand) +
                ", \"residual_before\": " +
                jsonNumber(fit.parts.empty() ? std::nullopt : std::optional(fit.residualBefore)) +
                ", \"residual\": " +
                jsonNumber(fit.parts.empty() ? std::nullopt : std::optional(fit.residualAfter)) +
                ", \"most_off\": " +
                (fit.mostOff ? jsonText(fit.parts[*fit.mostOff].name) : std::string("null")) +
                ", \"parts\": [";
        for (std::size_t k = 0; k < fit.parts.size(); ++k) {
            const filter::FittedPart& part = fit.parts[k];
            text += (k == 0 ? "" : ", ") + std::string("{\"name\": ") + jsonText(part.name) +
                    ", \"built\": " + jsonNumber(part.builtValue) +
                    ", \"fitted\": " + jsonNumber(part.fittedValue) +
                    ", \"deviation\": " + jsonNumber(part.deviation()) +
                    ", \"at_limit\": " + (part.atLimit ? "true" : "false") +
                    ", \"core\": " + (part.core.empty() ? "null" : jsonText(part.core)) +
                    ", \"turns_off\": " +
                    (part.turnsOff ? std::to_string(*part.turnsOff) : std::string("null")) +
                    ", \"hint\": " + (part.turnsOff ? jsonText(turnsHint(part)) : "null") + "}";
        }
        text += "]}}";
    }
    return text + (results.empty() ? "]" : "\n  ]");
}

std::string measuredCsv(const std::vector<MeasuredResult>& results) {
    std::string text = "\n# measured\nfile,ports,points,renormalised_from_ohm,at,mhz,measured_db,"
                       "design_db,difference_db\n";
    for (const MeasuredResult& result : results) {
        const std::string head = csvText(result.file) + "," + std::to_string(result.ports) + "," +
                                 std::to_string(result.points) + "," +
                                 csvNumber(result.renormalisedFromOhm) + ",";
        text += head + "half_power," + csvNumber(result.comparison.halfPowerMHz) + ",,,\n";
        for (const filter::MeasuredDifference& d : result.comparison.differences) {
            text += head + d.label + "," + csvNumber(d.frequencyMHz) + "," +
                    csvNumber(d.measuredDb) + "," + csvNumber(d.designDb) + "," +
                    csvNumber(d.differenceDb()) + "\n";
        }
    }
    text += "\n# measured_fit\nfile,verdict,residual,part,built,fitted,deviation,at_limit,most_off,"
            "core,turns_off\n";
    for (const MeasuredResult& result : results) {
        const filter::MeasuredFit& fit = result.fit;
        const std::string head = csvText(result.file) + "," + verdictKey(fit.verdict) + "," +
                                 (fit.parts.empty() ? "" : shortestNumber(fit.residualAfter)) + ",";
        if (fit.parts.empty()) {
            text += head + ",,,,,,,\n";
        }
        for (std::size_t k = 0; k < fit.parts.size(); ++k) {
            const filter::FittedPart& part = fit.parts[k];
            text += head + part.name + "," + shortestNumber(part.builtValue) + "," +
                    shortestNumber(part.fittedValue) + "," + shortestNumber(part.deviation()) +
                    "," + (part.atLimit ? "true" : "false") + "," +
                    (fit.mostOff == k ? "true" : "false") + "," + csvText(part.core) + "," +
                    (part.turnsOff ? std::to_string(*part.turnsOff) : std::string()) + "\n";
        }
    }
    return text;
}

} // namespace formats
