// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/display_pattern.hpp"

#include "numbers/number_writing.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace calc {
namespace {

int decimalsOf(std::string_view pattern) {
    const auto point = pattern.find('.');
    if (point == std::string_view::npos) {
        return 0;
    }
    const auto fraction = pattern.substr(point + 1);
    return static_cast<int>(std::count(fraction.begin(), fraction.end(), '#'));
}

} // namespace

std::string formatWithPattern(double value, std::string_view pattern) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    // The largest double has 309 integer digits; the patterns here ask for one or two decimals.
    // One spare byte in front takes the sign; the digits are trimmed in place.
    constexpr int kMaxDecimals = 20;
    std::array<char, 1 + 309 + 1 + kMaxDecimals> buffer; // not zeroed: writeNumber writes it
    const int decimals = std::min(decimalsOf(pattern), kMaxDecimals);
    char* first = buffer.data() + 1;
    char* last = numbers::writeNumber(first, buffer.data() + buffer.size(), std::fabs(value),
                                      std::chars_format::fixed, decimals)
                     .ptr;
    if (decimals == 0) {
        *last++ = '.';
    } else {
        while (last[-1] == '0') { // stops at the point
            --last;
        }
    }
    if (*first == '0') { // fixed notation has a leading zero only below 1
        ++first;
    }
    if (std::signbit(value) && last - first > 1) {
        *--first = '-';
    }
    return std::string(first, last);
}

} // namespace calc
