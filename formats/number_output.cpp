// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/number_output.hpp"

#include "numbers/number_writing.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

namespace formats {
namespace {

// Enough for any double in fixed notation with up to 20 decimals, or in scientific notation.
using Buffer = std::array<char, 1 + 309 + 1 + 20 + 8>;

std::string notFinite(double value) {
    return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
}

// A finite value rounded to a number of significant digits: value = 0.d1 d2 … × 10^(point).
struct Digits {
    bool negative;
    std::string digits;
    int point; // digits before the decimal point
};

Digits roundToSignificant(double value, int significant) {
    Buffer buffer;
    const auto end =
        numbers::writeNumber(buffer.data(), buffer.data() + buffer.size(), std::fabs(value),
                             std::chars_format::scientific, significant - 1)
            .ptr;
    const std::string_view text(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
    const std::size_t e = text.find('e');
    Digits result{std::signbit(value) && value != 0, {}, 0};
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            result.digits += c;
        }
    }
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + 1);
    const char* first = exponentText.data() + (exponentText.front() == '+' ? 1 : 0);
    std::from_chars(first, exponentText.data() + exponentText.size(), exponent);
    result.point = value == 0 ? 1 : exponent + 1;
    return result;
}

// Fixed notation for a decimal exponent (of the first significant digit) from -4 to 8: from
// 0.0001 to below a thousand million, at most 9 digits before the point or 4 zeros after it.
constexpr int kSmallestFixedExponent = -4;
constexpr int kLargestFixedExponent = 8;

bool fitsFixed(int exponent) {
    return exponent >= kSmallestFixedExponent && exponent <= kLargestFixedExponent;
}

// The digits with the decimal point after `point` of them, zeros added where the point lies
// outside.
std::string placePoint(const Digits& number, int point) {
    std::string text = number.negative ? "-" : "";
    const int size = static_cast<int>(number.digits.size());
    if (point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-point), '0');
        text += number.digits;
    } else if (point >= size) {
        text += number.digits;
        text.append(static_cast<std::size_t>(point - size), '0');
    } else {
        text.append(number.digits, 0, static_cast<std::size_t>(point));
        text += '.';
        text.append(number.digits, static_cast<std::size_t>(point));
    }
    return text;
}

// d.ddd followed by "e" and the exponent, which has neither a "+" nor leading zeros: "1.230e9",
// "6.93e-7".
std::string withExponent(const Digits& number, int exponent) {
    std::string text = placePoint(number, 1);
    text += 'e';
    text += std::to_string(exponent);
    return text;
}

// The number in fixed notation where it fits, else with an exponent.
std::string placed(const Digits& number) {
    const int exponent = number.point - 1;
    return fitsFixed(exponent) ? placePoint(number, number.point) : withExponent(number, exponent);
}

// "14.200" to "14.2", "47.0" to "47", "1.500e9" to "1.5e9"; a whole number keeps its zeros.
std::string withoutTrailingZeros(std::string text) {
    const std::size_t exponent = text.find('e');
    std::string tail = exponent == std::string::npos ? "" : text.substr(exponent);
    text.erase(std::min(exponent, text.size()));
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    return text + tail;
}

struct Prefix {
    int exponent;
    std::string_view symbol;
};
constexpr std::array<Prefix, 10> kPrefixes{{{-15, "f"},
                                            {-12, "p"},
                                            {-9, "n"},
                                            {-6, "µ"},
                                            {-3, "m"},
                                            {0, ""},
                                            {3, "k"},
                                            {6, "M"},
                                            {9, "G"},
                                            {12, "T"}}};

// The prefix whose mantissa lies in [1, 1000), or the nearest at either end of the list.
const Prefix& prefixFor(int powerOfTen) {
    const int group = static_cast<int>(std::floor(powerOfTen / 3.0)) * 3;
    const auto found = std::find_if(kPrefixes.begin(), kPrefixes.end(),
                                    [group](const Prefix& p) { return p.exponent == group; });
    if (found != kPrefixes.end()) {
        return *found;
    }
    return group < 0 ? kPrefixes.front() : kPrefixes.back();
}

} // namespace

std::string shortestNumber(double value) {
    if (!std::isfinite(value)) {
        return notFinite(value);
    }
    Buffer buffer;
    const auto end = numbers::writeNumber(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    return std::string(buffer.data(), end);
}

std::string shortestForPeople(double value) {
    std::string text = shortestNumber(value);
    const std::size_t e = text.find('e');
    if (e == std::string::npos) {
        return text;
    }
    std::size_t digits = e + 1;
    if (text[digits] == '+') {
        text.erase(digits, 1);
    } else if (text[digits] == '-') {
        ++digits;
    }
    while (digits + 1 < text.size() && text[digits] == '0') {
        text.erase(digits, 1);
    }
    return text;
}

void appendShortestNumber(std::string& text, double value) {
    if (!std::isfinite(value)) {
        text += notFinite(value);
        return;
    }
    Buffer buffer;
    const auto end = numbers::writeNumber(buffer.data(), buffer.data() + buffer.size(), value).ptr;
    text.append(buffer.data(), end);
}

std::string fixedNumber(double value, int decimals) {
    if (!std::isfinite(value)) {
        return notFinite(value);
    }
    Buffer buffer;
    const auto end = numbers::writeNumber(buffer.data(), buffer.data() + buffer.size(), value,
                                          std::chars_format::fixed, std::clamp(decimals, 0, 20))
                         .ptr;
    return std::string(buffer.data(), end);
}

std::string significantNumber(double value, int significant) {
    if (!std::isfinite(value)) {
        return notFinite(value);
    }
    return placed(roundToSignificant(value, std::clamp(significant, 1, 17)));
}

std::string compactNumber(double value, int significant) {
    return withoutTrailingZeros(significantNumber(value, significant));
}

std::string withPrefix(double value, std::string_view unit, int significant, bool compact) {
    if (!std::isfinite(value)) {
        return notFinite(value) + " " + std::string(unit);
    }
    if (value == 0) {
        return "0 " + std::string(unit);
    }
    const Digits number = roundToSignificant(value, std::clamp(significant, 1, 17));
    const Prefix& prefix = prefixFor(number.point - 1);
    // Beyond the list of prefixes a mantissa that would need an exponent gets it, with the bare
    // unit.
    const bool beyondPrefixes = !fitsFixed(number.point - 1 - prefix.exponent);
    std::string text = beyondPrefixes ? withExponent(number, number.point - 1)
                                      : placePoint(number, number.point - prefix.exponent);
    if (compact) {
        text = withoutTrailingZeros(std::move(text));
    }
    text += ' ';
    text += beyondPrefixes ? std::string_view() : prefix.symbol;
    text += unit;
    return text;
}

std::string vswrNumber(double value) {
    constexpr double kLargestFixed = 1e4;
    if (!std::isfinite(value) || std::fabs(value) < kLargestFixed) {
        return fixedNumber(value, 3);
    }
    const Digits number = roundToSignificant(value, 4);
    return withExponent(number, number.point - 1);
}

} // namespace formats
