// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers/number_reading.hpp"

#include <cmath>
#include <fast_float/fast_float.h>

namespace numbers {

NumberRead readNumber(const char* first, const char* last) noexcept {
    const char* start = first;
    // fast_float follows std::from_chars, which takes no "+"; analysers write one ("+1.0E+00").
    if (last - start > 1 && *start == '+' && start[1] != '-' && start[1] != '+') {
        ++start;
    }
    double value = 0;
    const auto [end, error] =
        fast_float::from_chars(start, last, value, fast_float::chars_format::general);
    if (error != std::errc{}) {
        return {first, 0, false};
    }
    if (!std::isfinite(value)) {
        // "inf" and "nan" are read by fast_float but are no numbers here; digits that overflow are.
        const char* digits = start != last && *start == '-' ? start + 1 : start;
        const bool decimal =
            digits != last && ((*digits >= '0' && *digits <= '9') || *digits == '.');
        return decimal ? NumberRead{end, 0, false, true} : NumberRead{first, 0, false};
    }
    return {end, value, true};
}

} // namespace numbers
