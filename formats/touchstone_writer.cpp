// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/touchstone_writer.hpp"

#include "filter/portable_math.hpp"
#include "formats/design_description.hpp"
#include "formats/number_output.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <utility>
#include <vector>

namespace formats {
namespace {

using filter::LadderDesign;
using filter::LadderElement;
using filter::LadderForm;
using filter::Placement;
using filter::ResponsePoint;

// The same ladder seen from its load end, for S22: the arms in reverse, each keeping its
// elements' order.
LadderDesign reversed(const LadderDesign& ladder) {
    LadderDesign turned = ladder;
    std::stable_sort(turned.elements.begin(), turned.elements.end(),
                     [](const LadderElement& a, const LadderElement& b) { return a.arm > b.arm; });
    const int arms = turned.elements.front().arm;
    for (LadderElement& element : turned.elements) {
        element.arm = arms + 1 - element.arm;
    }
    turned.form =
        turned.elements.front().placement == Placement::Series ? LadderForm::T : LadderForm::Pi;
    return turned;
}

void appendDbAndAngle(std::string& text, std::complex<double> s, const char* parameter,
                      double frequencyMHz) {
    const double magnitude = filter::portable::abs(s);
    if (!(magnitude > 0 && std::isfinite(magnitude))) {
        throw UnwritableFigure(parameter, frequencyMHz);
    }
    double degrees = filter::portable::arg(s) * 180 / std::numbers::pi;
    if (degrees <= -180) {
        degrees += 360;
    }
    text += ' ';
    appendShortestNumber(text, 20 * filter::portable::log10(magnitude));
    text += ' ';
    appendShortestNumber(text, degrees);
}

} // namespace

UnwritableFigure::UnwritableFigure(std::string parameter, double frequencyMHz)
    : std::runtime_error(parameter + " at " + shortestNumber(frequencyMHz) +
                         " MHz vanishes exactly, and Touchstone's decibels have no number for it"),
      parameter_(std::move(parameter)), frequencyMHz_(frequencyMHz) {}

std::string touchstone(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    const LadderDesign& ladder = analysis.analysed();
    const LadderDesign fromLoad = reversed(ladder);
    std::string text = "! " + designDescription(analysis, request) + "\n";
    text += "! f S11 S21 S12 S22 as dB and degrees\n";
    text += "# MHz S DB R " + shortestNumber(ladder.resistance) + "\n";
    std::vector<double> frequencies;
    frequencies.reserve(analysis.response.size());
    for (const ResponsePoint& point : analysis.response) {
        frequencies.push_back(point.frequencyMHz);
    }
    const std::vector<ResponsePoint> back = filter::sweep(fromLoad, frequencies, request.losses);
    constexpr std::size_t kLineLength = 200;
    text.reserve(text.size() + kLineLength * back.size());
    for (std::size_t i = 0; i < back.size(); ++i) {
        const ResponsePoint& point = analysis.response[i];
        appendShortestNumber(text, point.frequencyMHz);
        appendDbAndAngle(text, point.s11, "S11", point.frequencyMHz);
        const std::size_t s21 = text.size();
        appendDbAndAngle(text, point.s21, "S21", point.frequencyMHz);
        text.append(text, s21, text.size() - s21); // S12: the same figures
        appendDbAndAngle(text, back[i].s11, "S22", point.frequencyMHz);
        text += '\n';
    }
    return text;
}

} // namespace formats
