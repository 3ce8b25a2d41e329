// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/input_ranges.hpp"

#include "filter/checks.hpp"

#include <stdexcept>
#include <string>

namespace filter {

void requireInRange(Input input, double value, std::string_view what) {
    const InputRange& range = inputRange(input);
    if (range.contains(value)) {
        return;
    }
    const std::string unit = range.unit.empty() ? "" : " " + std::string(range.unit);
    throw std::invalid_argument(
        std::string(what) + " must be from " + detail::numberText(range.least) + " to " +
        detail::numberText(range.greatest) + unit + "; got " + detail::numberText(value));
}

} // namespace filter
