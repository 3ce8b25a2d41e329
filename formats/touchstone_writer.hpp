// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"

#include <stdexcept>
#include <string>

namespace formats {

// A figure Touchstone's decibels cannot carry: a parameter that vanishes exactly at a frequency
// has no decibels, and no number written in their place would be true.
class UnwritableFigure : public std::runtime_error {
  public:
    UnwritableFigure(std::string parameter, double frequencyMHz);

    const std::string& parameter() const { return parameter_; }
    double frequencyMHz() const { return frequencyMHz_; }

  private:
    std::string parameter_;
    double frequencyMHz_;
};

// Touchstone 1.1 two-port file of the analysed ladder's response: "# MHz S DB R <R>", one line
// per frequency with S11, S21, S12, S22 as dB and degrees. S12 is S21 (the ladder is
// reciprocal); S22 is the reflection of the ladder seen from its load end, with the request's
// losses. Numbers are written with "." whatever the locale, with the digits that read back as the
// same double. Throws UnwritableFigure where a parameter vanishes exactly (within the ranges of
// input_ranges.hpp only a reflection can, and only far below the cutoff, where it is rounding).
std::string touchstone(const filter::Analysis& analysis, const filter::AnalysisRequest& request);

} // namespace formats
