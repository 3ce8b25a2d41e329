// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/exports.hpp"

#include "calc/ladder_names.hpp"
#include "calc/number_output.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace calc {
namespace {

constexpr double kHzPerMHz = 1e6;

// --- SPICE numbers ---

// How ngspice reads a number: every digit is accumulated into a double, (10 m + character) -
// '0', and the result multiplied by pow(10, exponent). That is not always the nearest double, so a
// shortest round-trip text can come back an ulp or two off.
double ngspiceReading(std::string_view text) {
    std::size_t i = 0;
    double sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        sign = text[i] == '-' ? -1 : 1;
        ++i;
    }
    const auto isDigit = [&text](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    double mantissa = 0;
    int exponent = 0;
    const auto accumulate = [&mantissa](char c) {
        mantissa = 10 * mantissa + static_cast<double>(c);
        mantissa = mantissa - static_cast<double>('0');
    };
    for (; isDigit(i); ++i) {
        accumulate(text[i]);
    }
    if (i < text.size() && text[i] == '.') {
        for (++i; isDigit(i); ++i) {
            accumulate(text[i]);
            --exponent;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        int exponentSign = 1;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            exponentSign = text[i] == '-' ? -1 : 1;
            ++i;
        }
        int written = 0;
        for (; isDigit(i); ++i) {
            written = 10 * written + (text[i] - '0');
        }
        exponent += exponentSign * written;
    }
    return sign * mantissa * std::pow(10.0, static_cast<double>(exponent));
}

// A decimal text d.ddd…e±xx split into its digits and the exponent of the first one.
struct Scientific {
    bool negative;
    std::string digits;
    std::string exponent; // "e-07"
};

Scientific scientific(double value, int significant) {
    std::array<char, 64> buffer;
    const auto end = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                   std::chars_format::scientific, significant - 1)
                         .ptr;
    std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    Scientific result{text.starts_with('-'), {}, {}};
    text.remove_prefix(result.negative ? 1 : 0);
    const std::size_t e = text.find('e');
    for (const char c : text.substr(0, e)) {
        if (c != '.') {
            result.digits += c;
        }
    }
    result.exponent = std::string(text.substr(e));
    return result;
}

// The digits as a whole number moved by `step` units; false when that changes their count.
bool moveDigits(std::string& digits, int step) {
    const char unit = step > 0 ? 1 : -1;
    for (int moved = 0; moved < std::abs(step); ++moved) {
        std::size_t i = digits.size();
        for (;;) {
            if (i == 0) {
                return false;
            }
            char& digit = digits[--i];
            digit = static_cast<char>(digit + unit);
            if (digit > '9') {
                digit = '0';
            } else if (digit < '0') {
                digit = '9';
            } else {
                break;
            }
        }
    }
    return digits.front() != '0';
}

std::string textOf(const Scientific& number) {
    std::string text = number.negative ? "-" : "";
    text += number.digits.front();
    text += '.';
    text.append(number.digits, 1);
    return text + number.exponent;
}

// A text that ngspice reads back as exactly this double. The shortest round-trip text when
// ngspice reads that right; else a longer text near the value: more digits and a nudged last
// digit change both the accumulated mantissa and the power of ten, and one of them nearly always
// lands on the double. A few doubles cannot come out of ngspice's reader from any text; for them
// the nearest it can give, one unit in the last place away.
std::string spiceNumber(double value) {
    std::string best = shortestNumber(value);
    if (!std::isfinite(value) || ngspiceReading(best) == value) {
        return best;
    }
    double bestError = std::fabs(ngspiceReading(best) - value);
    constexpr int kFewestDigits = 17;
    constexpr int kMostDigits = 26;
    constexpr int kFarthestStep = 20;
    for (int significant = kFewestDigits; significant <= kMostDigits; ++significant) {
        const Scientific nearest = scientific(value, significant);
        for (int distance = 0; distance <= kFarthestStep; ++distance) {
            for (const int step : {distance, -distance}) {
                Scientific candidate = nearest;
                if (!moveDigits(candidate.digits, step)) {
                    continue;
                }
                const std::string text = textOf(candidate);
                const double error = std::fabs(ngspiceReading(text) - value);
                if (error == 0) {
                    return text;
                }
                if (error < bestError) {
                    best = text;
                    bestError = error;
                }
            }
        }
    }
    return best;
}

// --- The ladder as a netlist ---

std::string describe(const Analysis& analysis, const AnalysisRequest& request) {
    const LadderDesign& design = analysis.design;
    std::string text = "Butterworth low-pass ladder, order " + std::to_string(design.order) + ", " +
                       std::string(formName(design.form)) + " form, cutoff " +
                       shortestNumber(design.cutoffMHz) + " MHz, " +
                       shortestNumber(design.resistance) + " ohm, " +
                       std::string(arithmeticName(design.arithmetic)) + " arithmetic";
    if (request.build.capacitorSeries) {
        text += ", built from " + std::string(seriesName(*request.build.capacitorSeries));
    }
    return text;
}

std::string lossesText(const Losses& losses) {
    std::string text;
    if (losses.inductorQ > 0) {
        text += " inductor Q " + shortestNumber(losses.inductorQ);
    }
    if (losses.capacitorQ > 0) {
        text += std::string(text.empty() ? "" : ",") + " capacitor Q " +
                shortestNumber(losses.capacitorQ);
    }
    return text;
}

double qOf(const Losses& losses, ElementKind kind) {
    return kind == ElementKind::Inductor ? losses.inductorQ : losses.capacitorQ;
}

// The series resistance of constant-Q losses, as an expression of the analysis frequency
// `hertz` that ngspice evaluates at every point of the sweep.
std::string lossExpression(const LadderElement& element, double q) {
    const std::string value = spiceNumber(element.value);
    if (element.kind == ElementKind::Inductor) {
        return "r={2*pi*hertz*" + value + "/" + spiceNumber(q) + "}";
    }
    return "r={1/(2*pi*hertz*" + value + "*" + spiceNumber(q) + ")}";
}

// Series elements run from node to node, the last one into `out`; shunt elements go from the
// current node to ground.
std::string ladderLines(const LadderDesign& ladder, const Losses& losses) {
    const auto seriesCount = std::count_if(
        ladder.elements.begin(), ladder.elements.end(),
        [](const LadderElement& element) { return element.placement == Placement::Series; });
    std::string lines;
    std::string node = "in";
    int seriesSeen = 0;
    for (const LadderElement& element : ladder.elements) {
        std::string from = node;
        std::string to = "0";
        if (element.placement == Placement::Series) {
            ++seriesSeen;
            node = seriesSeen == seriesCount ? std::string("out")
                                             : std::string("n").append(std::to_string(seriesSeen));
            to = node;
        }
        const double q = qOf(losses, element.kind);
        if (q > 0) {
            const std::string inner = element.name + "_loss";
            lines +=
                element.name + " " + from + " " + inner + " " + spiceNumber(element.value) + "\n";
            lines += "RLOSS_" + element.name + " " + inner + " " + to + " " +
                     lossExpression(element, q) + "\n";
        } else {
            lines += element.name + " " + from + " " + to + " " + spiceNumber(element.value) + "\n";
        }
    }
    return lines;
}

// ngspice's decade sweep takes a whole number of points per decade; the analysis's sweep has one
// for the default and for round figures such as 1:100:1001.
std::string acLine(const std::vector<ResponsePoint>& response, std::string& note) {
    if (response.size() < 2) {
        const double hz = response.empty() ? kHzPerMHz : response.front().frequencyMHz * kHzPerMHz;
        return ".ac lin 1 " + spiceNumber(hz) + " " + spiceNumber(hz) + "\n";
    }
    const double fromHz = response.front().frequencyMHz * kHzPerMHz;
    const double toHz = response.back().frequencyMHz * kHzPerMHz;
    const double perDecade = static_cast<double>(response.size() - 1) / std::log10(toHz / fromHz);
    const double whole = std::max(1.0, std::round(perDecade));
    if (std::fabs(perDecade - whole) > 1e-6 * whole) {
        note = "* The analysis had " + shortestNumber(perDecade) +
               " points per decade; ngspice takes whole ones.\n";
    }
    return ".ac dec " + shortestNumber(whole) + " " + spiceNumber(fromHz) + " " +
           spiceNumber(toHz) + "\n";
}

// --- Touchstone ---

// The same ladder seen from its load end, for S22.
LadderDesign reversed(const LadderDesign& ladder) {
    LadderDesign turned = ladder;
    std::reverse(turned.elements.begin(), turned.elements.end());
    turned.form =
        turned.elements.front().placement == Placement::Series ? LadderForm::T : LadderForm::Pi;
    return turned;
}

// An exact zero has no decibels; Touchstone needs a number, so it gets one far below any real
// figure.
constexpr double kZeroDb = -1000;

void appendDbAndAngle(std::string& text, std::complex<double> s) {
    const double magnitude = std::abs(s);
    double degrees = std::arg(s) * 180 / std::numbers::pi;
    if (degrees <= -180) {
        degrees += 360;
    }
    text += ' ';
    appendShortestNumber(text, magnitude > 0 ? 20 * std::log10(magnitude) : kZeroDb);
    text += ' ';
    appendShortestNumber(text, magnitude > 0 ? degrees : 0.0);
}

// --- JSON ---

std::string jsonNumber(double value) {
    return std::isfinite(value) ? shortestNumber(value) : "null";
}

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr std::string_view kHex = "0123456789abcdef";
            quoted += "\\u00";
            quoted += kHex[static_cast<unsigned char>(c) >> 4];
            quoted += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

using Fields = std::vector<std::pair<std::string_view, std::string>>;

std::string jsonObject(const Fields& fields) {
    std::string text = "{";
    for (const auto& [key, value] : fields) {
        if (text.size() > 1) {
            text += ", ";
        }
        text += jsonString(key) + ": " + value;
    }
    return text + "}";
}

std::string jsonArray(const std::vector<std::string>& items, std::string_view indent) {
    if (items.empty()) {
        return "[]";
    }
    std::string text = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += std::string(indent) + "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return text + std::string(indent) + "]";
}

// The longest array, one point a line, written without a string for every figure.
std::string jsonResponse(const std::vector<ResponsePoint>& response) {
    constexpr std::array<std::string_view, 6> kKeys{"mhz",    "s21_db", "s21_deg",
                                                    "s11_db", "vswr",   "delay_ns"};
    constexpr std::size_t kLineLength = 160;
    std::string text = "[\n";
    text.reserve(kLineLength * (response.size() + 1));
    for (const ResponsePoint& point : response) {
        const std::array<double, 6> figures{point.frequencyMHz, point.s21Db(), point.s21Degrees(),
                                            point.s11Db(),      point.vswr(),  point.groupDelayNs};
        text += "    {";
        for (std::size_t i = 0; i < kKeys.size(); ++i) {
            text += i ? ", \"" : "\"";
            text += kKeys[i];
            text += "\": ";
            if (std::isfinite(figures[i])) {
                appendShortestNumber(text, figures[i]);
            } else {
                text += "null";
            }
        }
        text += "},\n";
    }
    text.erase(text.size() - 2, 1); // the last point's comma
    return text + "  ]";
}

std::string jsonQ(double q) {
    return q > 0 ? shortestNumber(q) : "null";
}

std::string stressFields(const ElementStress& stress) {
    return jsonObject({{"v_rms", jsonNumber(stress.vRms)},
                       {"v_peak", jsonNumber(stress.vPeak)},
                       {"i_rms", jsonNumber(stress.iRms)}});
}

// --- What the reports share ---

const BuiltPart* builtPart(const Analysis& analysis, std::size_t index) {
    if (!analysis.built || index >= analysis.built->parts.size()) {
        return nullptr;
    }
    return &analysis.built->parts[index];
}

std::string_view inductorBuild(const BuildOptions& build) {
    return build.inductorSeries ? "series" : "wound";
}

// --- CSV ---

std::string csvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += (i ? "," : "") + cells[i];
    }
    return line + "\n";
}

std::string csvNumber(std::optional<double> value) {
    return value ? shortestNumber(*value) : "";
}

} // namespace

std::string spiceNetlist(const Analysis& analysis, const AnalysisRequest& request) {
    const LadderDesign& ladder = analysis.analysed();
    const std::string resistance = spiceNumber(ladder.resistance);
    std::string note;
    const std::string ac = acLine(analysis.response, note);
    std::string text = "* " + describe(analysis, request) + "\n";
    if (!request.losses.lossless()) {
        text += "* Constant-Q losses:" + lossesText(request.losses) +
                "; each loss resistor follows the analysis frequency (hertz).\n";
    }
    text += "* V(out) is S21: the source's open-circuit 2 V gives 1 V across a matched load.\n";
    text += note;
    text += "V1 src 0 AC 2\n";
    text += "RS src in " + resistance + "\n";
    text += ladderLines(ladder, request.losses);
    text += "RL out 0 " + resistance + "\n";
    text += ac;
    text += ".print ac vdb(out) vp(out)\n";
    text += ".end\n";
    return text;
}

std::string touchstone(const Analysis& analysis, const AnalysisRequest& request) {
    const LadderDesign& ladder = analysis.analysed();
    const LadderDesign fromLoad = reversed(ladder);
    std::string text = "! " + describe(analysis, request) + "\n";
    text += "! f S11 S21 S12 S22 as dB and degrees; an exact zero is written as " +
            shortestNumber(kZeroDb) + " dB\n";
    text += "# MHz S DB R " + shortestNumber(ladder.resistance) + "\n";
    std::vector<double> frequencies;
    frequencies.reserve(analysis.response.size());
    for (const ResponsePoint& point : analysis.response) {
        frequencies.push_back(point.frequencyMHz);
    }
    const std::vector<ResponsePoint> back = sweep(fromLoad, frequencies, request.losses);
    constexpr std::size_t kLineLength = 200;
    text.reserve(text.size() + kLineLength * back.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        const ResponsePoint& point = analysis.response[i];
        appendShortestNumber(text, point.frequencyMHz);
        appendDbAndAngle(text, point.s11);
        const std::size_t s21 = text.size();
        appendDbAndAngle(text, point.s21);
        text.append(text, s21, text.size() - s21); // S12: the same figures
        appendDbAndAngle(text, back[i].s11);
        text += '\n';
    }
    return text;
}

std::string csvReport(const Analysis& analysis, const AnalysisRequest& request) {
    const LadderDesign& design = analysis.design;
    std::string text = "# design\n";
    text += csvLine({"quantity", "value"});
    text += csvLine({"order", std::to_string(design.order)});
    text += csvLine({"form", std::string(formName(design.form))});
    text += csvLine({"cutoff_mhz", shortestNumber(design.cutoffMHz)});
    text += csvLine({"resistance_ohm", shortestNumber(design.resistance)});
    text += csvLine({"arithmetic", std::string(arithmeticName(design.arithmetic))});
    if (request.build.capacitorSeries) {
        text += csvLine({"series", std::string(seriesName(*request.build.capacitorSeries))});
        text += csvLine({"inductors", std::string(inductorBuild(request.build))});
        text += csvLine({"pairs", request.build.parallelPairs ? "true" : "false"});
        text += csvLine({"retune", request.build.retuneInductors ? "true" : "false"});
    }
    text += csvLine({"q_inductor",
                     request.losses.inductorQ > 0 ? shortestNumber(request.losses.inductorQ) : ""});
    text +=
        csvLine({"q_capacitor",
                 request.losses.capacitorQ > 0 ? shortestNumber(request.losses.capacitorQ) : ""});
    text += csvLine({"half_power_mhz", shortestNumber(analysis.halfPowerMHz)});
    if (request.operatingMHz) {
        text += csvLine({"operating_mhz", shortestNumber(*request.operatingMHz)});
    }
    if (request.powerW) {
        text += csvLine({"power_w", shortestNumber(*request.powerW)});
    }
    if (analysis.passband) {
        text += csvLine({"passband_worst_return_loss_db",
                         shortestNumber(analysis.passband->worstReturnLossDb)});
        text += csvLine({"passband_worst_vswr", shortestNumber(analysis.passband->worstVswr)});
        text += csvLine({"passband_worst_at_mhz", shortestNumber(analysis.passband->atMHz)});
    }

    text += "\n# elements\n";
    std::vector<std::string> header{"name", "kind", "placement", "value"};
    if (analysis.built) {
        header.insert(header.end(), {"built", "standard", "pair_first", "pair_second", "retuned"});
    }
    text += csvLine(header);
    for (std::size_t i = 0; i < design.elements.size(); ++i) {
        const LadderElement& element = design.elements[i];
        std::vector<std::string> cells{element.name, std::string(kindName(element.kind)),
                                       std::string(placementName(element.placement)),
                                       shortestNumber(element.value)};
        if (const BuiltPart* part = builtPart(analysis, i)) {
            cells.push_back(shortestNumber(part->builtValue));
            cells.push_back(part->standard ? shortestNumber(part->builtValue) : "");
            cells.push_back(
                csvNumber(part->pair ? std::optional(part->pair->first) : std::nullopt));
            cells.push_back(
                csvNumber(part->pair ? std::optional(part->pair->second) : std::nullopt));
            cells.push_back(part->retuned ? "true" : "false");
        }
        text += csvLine(cells);
    }

    text += "\n# response\n";
    text += csvLine({"mhz", "s21_db", "s21_deg", "s11_db", "vswr", "delay_ns"});
    for (const ResponsePoint& point : analysis.response) {
        for (const double figure : {point.frequencyMHz, point.s21Db(), point.s21Degrees(),
                                    point.s11Db(), point.vswr(), point.groupDelayNs}) {
            appendShortestNumber(text, figure);
            text += ',';
        }
        text.back() = '\n';
    }

    if (request.operatingMHz) {
        text += "\n# harmonics\n";
        text += csvLine({"multiple", "mhz", "attenuation_db"});
        for (const HarmonicAttenuation& harmonic : analysis.harmonics) {
            text +=
                csvLine({std::to_string(harmonic.multiple), shortestNumber(harmonic.frequencyMHz),
                         shortestNumber(harmonic.attenuationDb)});
        }
    }

    if (request.powerW) {
        text += "\n# ratings\n";
        text += csvLine({"name", "v_rms", "v_peak", "i_rms", "v_rms_at_operating",
                         "v_peak_at_operating", "i_rms_at_operating"});
        for (const PartRating& rating : analysis.ratings) {
            text += csvLine({rating.name, shortestNumber(rating.worst.vRms),
                             shortestNumber(rating.worst.vPeak), shortestNumber(rating.worst.iRms),
                             shortestNumber(rating.atOperating.vRms),
                             shortestNumber(rating.atOperating.vPeak),
                             shortestNumber(rating.atOperating.iRms)});
        }
    }
    return text;
}

std::string jsonReport(const Analysis& analysis, const AnalysisRequest& request) {
    const LadderDesign& design = analysis.design;
    Fields top{
        {"order", std::to_string(design.order)},
        {"form", jsonString(formName(design.form))},
        {"cutoff_mhz", jsonNumber(design.cutoffMHz)},
        {"resistance_ohm", jsonNumber(design.resistance)},
        {"arithmetic", jsonString(arithmeticName(design.arithmetic))},
    };
    if (request.build.capacitorSeries) {
        top.emplace_back(
            "build", jsonObject({{"series", jsonString(seriesName(*request.build.capacitorSeries))},
                                 {"inductors", jsonString(inductorBuild(request.build))},
                                 {"pairs", request.build.parallelPairs ? "true" : "false"},
                                 {"retune", request.build.retuneInductors ? "true" : "false"}}));
    }
    top.emplace_back("losses", jsonObject({{"q_inductor", jsonQ(request.losses.inductorQ)},
                                           {"q_capacitor", jsonQ(request.losses.capacitorQ)}}));
    top.emplace_back("half_power_mhz", jsonNumber(analysis.halfPowerMHz));
    if (request.operatingMHz) {
        top.emplace_back("operating_mhz", jsonNumber(*request.operatingMHz));
    }
    if (request.powerW) {
        top.emplace_back("power_w", jsonNumber(*request.powerW));
    }
    if (analysis.passband) {
        top.emplace_back(
            "passband",
            jsonObject({{"worst_return_loss_db", jsonNumber(analysis.passband->worstReturnLossDb)},
                        {"worst_vswr", jsonNumber(analysis.passband->worstVswr)},
                        {"at_mhz", jsonNumber(analysis.passband->atMHz)}}));
    }

    std::vector<std::string> elements;
    for (std::size_t i = 0; i < design.elements.size(); ++i) {
        const LadderElement& element = design.elements[i];
        Fields fields{{"name", jsonString(element.name)},
                      {"kind", jsonString(kindName(element.kind))},
                      {"placement", jsonString(placementName(element.placement))},
                      {"value", jsonNumber(element.value)}};
        if (const BuiltPart* part = builtPart(analysis, i)) {
            fields.emplace_back("built", jsonNumber(part->builtValue));
            fields.emplace_back("standard", part->standard ? jsonNumber(part->builtValue) : "null");
            if (part->pair) {
                fields.emplace_back("pair", "[" + jsonNumber(part->pair->first) + ", " +
                                                jsonNumber(part->pair->second) + "]");
            }
            fields.emplace_back("retuned", part->retuned ? "true" : "false");
        }
        elements.push_back(jsonObject(fields));
    }
    top.emplace_back("elements", jsonArray(elements, "  "));

    top.emplace_back("response", jsonResponse(analysis.response));

    if (request.operatingMHz) {
        std::vector<std::string> harmonics;
        for (const HarmonicAttenuation& harmonic : analysis.harmonics) {
            harmonics.push_back(
                jsonObject({{"multiple", std::to_string(harmonic.multiple)},
                            {"mhz", jsonNumber(harmonic.frequencyMHz)},
                            {"attenuation_db", jsonNumber(harmonic.attenuationDb)}}));
        }
        top.emplace_back("harmonics", jsonArray(harmonics, "  "));
    }
    if (request.powerW) {
        std::vector<std::string> ratings;
        for (const PartRating& rating : analysis.ratings) {
            ratings.push_back(jsonObject({{"name", jsonString(rating.name)},
                                          {"v_rms", jsonNumber(rating.worst.vRms)},
                                          {"v_peak", jsonNumber(rating.worst.vPeak)},
                                          {"i_rms", jsonNumber(rating.worst.iRms)},
                                          {"at_operating", stressFields(rating.atOperating)}}));
        }
        top.emplace_back("ratings", jsonArray(ratings, "  "));
    }

    std::string text = "{\n";
    for (std::size_t i = 0; i < top.size(); ++i) {
        text += "  " + jsonString(top[i].first) + ": " + top[i].second +
                (i + 1 < top.size() ? ",\n" : "\n");
    }
    return text + "}\n";
}

} // namespace calc
