// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/plot_scale.hpp"

#include <algorithm>
#include <cmath>

namespace response {

double LogAxis::x(double frequencyMHz) const {
    return left + width * std::log(frequencyMHz / fromMHz) / std::log(toMHz / fromMHz);
}

double LogAxis::frequencyAt(double xPixel) const {
    return fromMHz * std::pow(toMHz / fromMHz, (xPixel - left) / width);
}

double DbAxis::y(double db) const {
    return top + height * (topDb - db) / (topDb - bottomDb);
}

std::vector<FrequencyLine> frequencyGrid(double fromMHz, double toMHz) {
    std::vector<FrequencyLine> lines;
    // A relative tolerance, so that a range ending exactly on a decade includes it.
    const double slack = 1e-9;
    for (int decade = static_cast<int>(std::floor(std::log10(fromMHz)));
         decade <= static_cast<int>(std::ceil(std::log10(toMHz))); ++decade) {
        for (int multiple = 1; multiple <= 9; ++multiple) {
            const double frequency = multiple * std::pow(10.0, decade);
            if (frequency >= fromMHz * (1 - slack) && frequency <= toMHz * (1 + slack)) {
                lines.push_back({frequency, multiple == 1 || multiple == 2 || multiple == 5});
            }
        }
    }
    return lines;
}

DbAxis transmissionAxis(double lowestDb) {
    constexpr double kShallowest = -40;
    constexpr double kDeepest = -160;
    const double bottom = std::clamp(std::floor(lowestDb / 20) * 20, kDeepest, kShallowest);
    return {0, bottom, bottom < -80 ? 20.0 : 10.0, 0, 1};
}

DbAxis returnLossAxis() {
    return {60, 0, 10, 0, 1};
}

} // namespace response
