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
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "literal" + string.
    std::string message(what);
    message.append(" must be from ").append(detail::numberText(range.least));
    message.append(" to ").append(detail::numberText(range.greatest));
    if (!range.unit.empty()) {
        message.append(" ").append(range.unit);
    }
    message.append("; got ").append(detail::numberText(value));
    throw std::invalid_argument(message);
}

} // namespace filter
