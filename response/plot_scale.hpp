// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace response {

// A logarithmic frequency axis mapped onto a span of pixels.
struct LogAxis {
    double fromMHz;
    double toMHz;
    double left;
    double width;

    double x(double frequencyMHz) const;
    double frequencyAt(double x) const;
};

// A decibel axis mapped onto a span of pixels, `top` at the upper edge.
struct DbAxis {
    double topDb;
    double bottomDb;
    double stepDb; // between grid lines
    double top;
    double height;

    double y(double db) const;
};

// Grid lines of a logarithmic axis: 1 … 9 times every power of ten inside the range; the 1, 2
// and 5 lines are major and carry a label.
struct FrequencyLine {
    double frequencyMHz;
    bool major;
};
std::vector<FrequencyLine> frequencyGrid(double fromMHz, double toMHz);

// The |S21| axis from 0 dB down to the lowest value shown, in steps of 10 or 20 dB: never less
// than 40 dB deep, never more than 160.
DbAxis transmissionAxis(double lowestDb);

// Return loss from 0 up to 60 dB in steps of 10; a match better than that is off the top.
DbAxis returnLossAxis();

} // namespace response
