// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers/number_reading.hpp"

#include <cmath>
#include <fast_float/fast_float.h>
#include <limits>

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

std::optional<double> readDoubleOrInfinity(std::string_view text) noexcept {
    if (const std::optional<double> value = readDouble(text)) {
        return value;
    }
    // What is left to read is a decimal number beyond the double range: one sign, then a digit or
    // a point, so that no spelling of infinity gets in.
    std::string_view body = text;
    const bool negative = body.starts_with('-');
    if (negative || body.starts_with('+')) {
        body.remove_prefix(1);
    }
    if (body.empty() || !((body.front() >= '0' && body.front() <= '9') || body.front() == '.')) {
        return std::nullopt;
    }
    double value = 0;
    const char* const last = body.data() + body.size();
    const auto [end, error] =
        fast_float::from_chars(body.data(), last, value, fast_float::chars_format::general);
    if (end != last || !(error == std::errc::result_out_of_range || std::isinf(value))) {
        return std::nullopt;
    }
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    return negative ? -kInfinity : kInfinity;
}

} // namespace numbers
