// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/spice_netlist.hpp"

#include "formats/design_description.hpp"
#include "formats/number_output.hpp"
#include "numbers/number_writing.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>
#include <vector>

namespace formats {
namespace {

using filter::ElementKind;
using filter::LadderDesign;
using filter::LadderElement;
using filter::Losses;
using filter::Placement;
using filter::ResponsePoint;

constexpr double kHzPerMHz = 1e6;

// --- Numbers as ngspice reads them ---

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
    const auto end = numbers::writeNumber(buffer.data(), buffer.data() + buffer.size(), value,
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
// `hertz` that ngspice evaluates at every point of the sweep. ngspice also solves the circuit at
// 0 Hz before the sweep, where the inductors' loss would be 0 ohm in series with a short (a
// singular matrix) and the capacitors' infinite; there the frequency is held at the sweep's
// lowest, which no point of the sweep lies below.
std::string lossExpression(const LadderElement& element, double q, double lowestHz) {
    const std::string value = spiceNumber(element.value);
    const std::string omega = "2*pi*max(hertz," + spiceNumber(lowestHz) + ")";
    if (element.kind == ElementKind::Inductor) {
        return "r={" + omega + "*" + value + "/" + spiceNumber(q) + "}";
    }
    return "r={1/(" + omega + "*" + value + "*" + spiceNumber(q) + ")}";
}

// One part between two nodes, with its loss resistor behind an inner node when it is lossy.
std::string partLines(const LadderElement& element, const std::string& from, const std::string& to,
                      const Losses& losses, double lowestHz) {
    const double q = qOf(losses, element.kind);
    if (q > 0) {
        const std::string inner = element.name + "_loss";
        return element.name + " " + from + " " + inner + " " + spiceNumber(element.value) + "\n" +
               "RLOSS_" + element.name + " " + inner + " " + to + " " +
               lossExpression(element, q, lowestHz) + "\n";
    }
    return element.name + " " + from + " " + to + " " + spiceNumber(element.value) + "\n";
}

// A part, or when it is built as a pair the two physical capacitors of the pair side by side
// (named with "a" and "b" after the element: C2a the larger), each with its own loss resistor, so
// that the simulation carries each part's own current.
std::string physicalPartLines(const LadderElement& element, std::size_t index,
                              const std::vector<filter::BuiltPart>* parts, const std::string& from,
                              const std::string& to, const Losses& losses, double lowestHz) {
    if (parts == nullptr || index >= parts->size() || !(*parts)[index].pair) {
        return partLines(element, from, to, losses, lowestHz);
    }
    const filter::ParallelPair& pair = *(*parts)[index].pair;
    LadderElement first = element;
    first.name += "a";
    first.value = pair.first;
    LadderElement second = element;
    second.name += "b";
    second.value = pair.second;
    return partLines(first, from, to, losses, lowestHz) +
           partLines(second, from, to, losses, lowestHz);
}

// Series arms run from node to node, the last one into `out`; shunt arms go from the current node
// to ground. A trap in a series arm (a parallel LC) has both parts between the arm's two nodes; a
// trap in a shunt arm (a series LC) runs from the line through the node t<arm> to ground, its
// parts in the ladder's order.
std::string ladderLines(const LadderDesign& ladder, const std::vector<filter::BuiltPart>* parts,
                        const Losses& losses, double lowestHz) {
    const std::vector<filter::LadderArm> arms = filter::ladderArms(ladder);
    const auto seriesCount =
        std::count_if(arms.begin(), arms.end(), [](const filter::LadderArm& arm) {
            return arm.placement == Placement::Series;
        });
    std::string lines;
    std::string node = "in";
    int seriesSeen = 0;
    for (std::size_t a = 0; a < arms.size(); ++a) {
        const filter::LadderArm& arm = arms[a];
        std::string from = node;
        std::string to = "0";
        if (arm.placement == Placement::Series) {
            ++seriesSeen;
            node = seriesSeen == seriesCount ? std::string("out")
                                             : std::string("n").append(std::to_string(seriesSeen));
            to = node;
        }
        if (!arm.trap) {
            lines += physicalPartLines(ladder.elements[arm.primary], arm.primary, parts, from, to,
                                       losses, lowestHz);
            continue;
        }
        const std::size_t firstIndex = std::min(arm.primary, *arm.trap);
        const std::size_t secondIndex = std::max(arm.primary, *arm.trap);
        const std::string middle = arm.placement == Placement::Series
                                       ? to
                                       : std::string("t").append(std::to_string(a + 1));
        lines += physicalPartLines(ladder.elements[firstIndex], firstIndex, parts, from, middle,
                                   losses, lowestHz);
        lines += physicalPartLines(ladder.elements[secondIndex], secondIndex, parts,
                                   arm.placement == Placement::Series ? from : middle, to, losses,
                                   lowestHz);
    }
    return lines;
}

// ngspice (39) makes floor(N log10(stop / start)) + 1 points of a decade sweep, evenly spaced
// on a logarithmic scale from start to stop. The stop written is therefore the analysis's last
// frequency or the nearest double above it for which ngspice counts the analysis's points: a stop
// that reads a hair under ten times the start would lose the last point.
double decadeSweepStop(double fromHz, double toHz, double perDecade, std::size_t intervals) {
    const double start = ngspiceReading(spiceNumber(fromHz));
    double stop = toHz;
    constexpr int kMostNudges = 64;
    for (int nudge = 0; nudge < kMostNudges; ++nudge) {
        const double read = ngspiceReading(spiceNumber(stop));
        if (std::floor(perDecade * std::log10(read / start)) >= static_cast<double>(intervals)) {
            return stop;
        }
        stop = std::nextafter(stop, std::numeric_limits<double>::infinity());
    }
    return toHz;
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
    const std::size_t intervals = response.size() - 1;
    const double perDecade = static_cast<double>(intervals) / std::log10(toHz / fromHz);
    const double whole = std::max(1.0, std::round(perDecade));
    double stopHz = toHz;
    if (std::fabs(perDecade - whole) > 1e-6 * whole) {
        note = "* The analysis had " + shortestNumber(perDecade) +
               " points per decade; ngspice takes whole ones.\n";
    } else {
        stopHz = decadeSweepStop(fromHz, toHz, whole, intervals);
    }
    return ".ac dec " + shortestNumber(whole) + " " + spiceNumber(fromHz) + " " +
           spiceNumber(stopHz) + "\n";
}

} // namespace

std::string spiceNetlist(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    const LadderDesign& ladder = analysis.analysed();
    const std::string resistance = spiceNumber(ladder.resistance);
    std::string note;
    const std::string ac = acLine(analysis.response, note);
    std::string text = "* " + designDescription(analysis, request) + "\n";
    if (!request.losses.lossless()) {
        text += "* Constant-Q losses:" + lossesText(request.losses) +
                "; each loss resistor follows the analysis frequency (hertz).\n";
    }
    text += "* V(out) is S21: the source's open-circuit 2 V gives 1 V across a matched load.\n";
    text += note;
    text += "V1 src 0 DC 0 AC 2\n";
    text += "RS src in " + resistance + "\n";
    const double lowestHz =
        analysis.response.empty() ? kHzPerMHz : analysis.response.front().frequencyMHz * kHzPerMHz;
    text += ladderLines(ladder, analysis.built ? &analysis.built->parts : nullptr, request.losses,
                        lowestHz);
    text += "RL out 0 " + resistance + "\n";
    text += ac;
    text += ".print ac vdb(out) vp(out)\n";
    text += ".end\n";
    return text;
}

} // namespace formats
