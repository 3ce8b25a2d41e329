// SPDX-License-Identifier: GPL-3.0-or-later
// Stopgap of the browser build alone: the floating-point std::to_chars and std::from_chars that the
// browser's C++ library lacks (emscripten 3.1.6 ships libc++ 13, which has neither; libc++ 19 has
// no from_chars). The toolchain file force-includes this header, so the core stays as the desktop
// compiles it. It leans on the C library's printf and strtod (musl): both are exact for doubles,
// and the browser build has no locale with another decimal mark. It goes away once the core reads
// and writes numbers through its own portable functions.
#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace horomeru_compat {

// d.ddd × 10^exponent, digits without sign.
struct Decimal {
    std::string digits;
    int exponent;
};

inline std::string printed(const char* format, int precision, double value) {
    const int length = std::snprintf(nullptr, 0, format, precision, value);
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, precision, value);
    text.pop_back();
    return text;
}

inline std::to_chars_result copied(char* first, char* last, const std::string& text) {
    if (static_cast<std::size_t>(last - first) < text.size()) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

// The correctly rounded `significant` digits of a positive finite magnitude.
inline Decimal roundedDigits(double magnitude, int significant) {
    const std::string text = printed("%.*e", significant - 1, magnitude);
    const std::size_t e = text.find('e');
    Decimal result{{}, std::atoi(text.c_str() + e + 1)};
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] != '.') {
            result.digits += text[i];
        }
    }
    return result;
}

inline double valueOf(const Decimal& decimal) {
    const std::string text =
        decimal.digits + "e" +
        std::to_string(decimal.exponent - static_cast<int>(decimal.digits.size()) + 1);
    return std::strtod(text.c_str(), nullptr);
}

// The next decimal of the same number of digits above (step +1) or below (step -1).
inline Decimal neighbour(Decimal decimal, int step) {
    std::string& d = decimal.digits;
    if (step > 0) {
        std::size_t i = d.size();
        while (i > 0 && d[i - 1] == '9') {
            d[--i] = '0';
        }
        if (i == 0) { // 9.99 → 10.0: one more digit in front, one less at the end
            d.insert(d.begin(), '1');
            d.pop_back();
            ++decimal.exponent;
        } else {
            ++d[i - 1];
        }
    } else if (d.find_first_not_of('0', 1) == std::string::npos && d[0] == '1') {
        d.assign(d.size(), '9'); // 1.00 → 9.99 one decade below: the spacing there is finer
        --decimal.exponent;
    } else {
        std::size_t i = d.size();
        while (d[i - 1] == '0') {
            d[--i] = '9';
        }
        --d[i - 1];
    }
    return decimal;
}

// The fewest digits that read back as the magnitude, nearest to it among those. The nearest
// decimal of n digits either reads back, or the one on the value's other side may: the gap below
// a power of two is half the gap above.
inline Decimal shortestDigits(double magnitude) {
    for (int significant = 1; significant < 17; ++significant) {
        const Decimal nearest = roundedDigits(magnitude, significant);
        const double back = valueOf(nearest);
        if (back == magnitude) {
            return nearest;
        }
        const Decimal other = neighbour(nearest, back > magnitude ? -1 : 1);
        if (valueOf(other) == magnitude) {
            return other;
        }
    }
    return roundedDigits(magnitude, 17);
}

inline std::string scientificLayout(const Decimal& decimal) {
    std::string text(1, decimal.digits[0]);
    if (decimal.digits.size() > 1) {
        text += '.';
        text.append(decimal.digits, 1);
    }
    const int magnitude = std::abs(decimal.exponent);
    text += decimal.exponent < 0 ? "e-" : "e+";
    text += magnitude < 10 ? "0" + std::to_string(magnitude) : std::to_string(magnitude);
    return text;
}

inline std::string fixedLayout(const Decimal& decimal) {
    const int count = static_cast<int>(decimal.digits.size());
    if (decimal.exponent < 0) {
        return "0." + std::string(static_cast<std::size_t>(-decimal.exponent - 1), '0') +
               decimal.digits;
    }
    if (decimal.exponent >= count - 1) {
        return decimal.digits +
               std::string(static_cast<std::size_t>(decimal.exponent - count + 1), '0');
    }
    const auto point = static_cast<std::size_t>(decimal.exponent) + 1;
    return decimal.digits.substr(0, point) + "." + decimal.digits.substr(point);
}

// std::to_chars(first, last, value): the shorter of the fixed and the scientific form of the
// shortest digits, fixed on a tie. A fixed form padded with zeros is printed exactly instead:
// same length, and nearer to the value.
inline std::to_chars_result shortest(char* first, char* last, double value) {
    if (!std::isfinite(value) || value == 0) {
        return copied(first, last, printed("%.*g", 0, value));
    }
    const Decimal decimal = shortestDigits(std::fabs(value));
    std::string text = fixedLayout(decimal);
    const std::string scientific = scientificLayout(decimal);
    if (scientific.size() < text.size()) {
        text = scientific;
    } else if (decimal.exponent >= static_cast<int>(decimal.digits.size())) {
        text = printed("%.*f", 0, std::fabs(value));
    }
    return copied(first, last, value < 0 ? "-" + text : text);
}

// std::to_chars(first, last, value, format) for fixed or scientific: the shortest digits laid out
// in that format, a fixed form padded with zeros printed exactly as above.
inline std::to_chars_result shortestIn(char* first, char* last, double value,
                                       std::chars_format format) {
    if (format != std::chars_format::fixed && format != std::chars_format::scientific) {
        return shortest(first, last, value);
    }
    if (!std::isfinite(value) || value == 0) {
        return copied(first, last,
                      printed(format == std::chars_format::fixed ? "%.*f" : "%.*e", 0, value));
    }
    const Decimal decimal = shortestDigits(std::fabs(value));
    std::string text;
    if (format == std::chars_format::scientific) {
        text = scientificLayout(decimal);
    } else if (decimal.exponent >= static_cast<int>(decimal.digits.size())) {
        text = printed("%.*f", 0, std::fabs(value));
    } else {
        text = fixedLayout(decimal);
    }
    return copied(first, last, value < 0 ? "-" + text : text);
}

inline bool has(std::chars_format format, std::chars_format part) {
    return (static_cast<int>(format) & static_cast<int>(part)) != 0;
}

inline std::to_chars_result withPrecision(char* first, char* last, double value,
                                          std::chars_format format, int precision) {
    if (format == std::chars_format::hex) {
        std::string text = printed("%.*a", precision, value);
        const std::size_t x = text.find("0x");
        if (x != std::string::npos) {
            text.erase(x, 2);
        }
        return copied(first, last, text);
    }
    const char* pattern = format == std::chars_format::fixed        ? "%.*f"
                          : format == std::chars_format::scientific ? "%.*e"
                                                                    : "%.*g";
    return copied(first, last, printed(pattern, precision, value));
}

inline bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

inline bool startsWithNoCase(const char* first, const char* last, const char* word) {
    const std::size_t length = std::strlen(word);
    if (static_cast<std::size_t>(last - first) < length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if ((first[i] | 0x20) != word[i]) {
            return false;
        }
    }
    return true;
}

// The end of the longest "inf", "infinity", "nan" or "nan(chars)" at `first`, or nullptr.
inline const char* endOfSpecial(const char* first, const char* last) {
    if (startsWithNoCase(first, last, "infinity")) {
        return first + 8;
    }
    if (startsWithNoCase(first, last, "inf")) {
        return first + 3;
    }
    if (!startsWithNoCase(first, last, "nan")) {
        return nullptr;
    }
    const char* end = first + 3;
    if (end != last && *end == '(') {
        const char* p = end + 1;
        while (p != last &&
               (isDigit(*p) || ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'z') || *p == '_')) {
            ++p;
        }
        if (p != last && *p == ')') {
            return p + 1;
        }
    }
    return end;
}

// The end of the longest decimal number at `first` that the format allows, or nullptr.
inline const char* endOfDecimal(const char* first, const char* last, std::chars_format format) {
    const char* p = first;
    bool digits = false;
    while (p != last && isDigit(*p)) {
        ++p;
        digits = true;
    }
    if (p != last && *p == '.') {
        ++p;
        while (p != last && isDigit(*p)) {
            ++p;
            digits = true;
        }
    }
    if (!digits) {
        return nullptr;
    }
    const bool exponentAllowed = has(format, std::chars_format::scientific);
    const bool exponentRequired = exponentAllowed && !has(format, std::chars_format::fixed);
    if (exponentAllowed && p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        if (q != last && isDigit(*q)) {
            while (q != last && isDigit(*q)) {
                ++q;
            }
            return q;
        }
    }
    return exponentRequired ? nullptr : p;
}

// std::from_chars(first, last, value, format) for decimal formats; hex is not read.
inline std::from_chars_result fromChars(const char* first, const char* last, double& value,
                                        std::chars_format format) {
    const char* start = first != last && *first == '-' ? first + 1 : first;
    const char* end = start == last ? nullptr : endOfSpecial(start, last);
    const bool special = end != nullptr;
    if (!special && format != std::chars_format::hex) {
        end = endOfDecimal(start, last, format);
    }
    if (end == nullptr) {
        return {first, std::errc::invalid_argument};
    }
    const std::string text(first, end);
    errno = 0;
    const double result = std::strtod(text.c_str(), nullptr);
    // strtod also flags a subnormal result; only a result that left the range is out of range.
    const bool overflow = std::isinf(result) && !special;
    const bool underflow =
        result == 0 && text.find_first_of("123456789") < text.find_first_of("eE");
    if (errno == ERANGE && (overflow || underflow)) {
        return {end, std::errc::result_out_of_range};
    }
    value = result;
    return {end, std::errc{}};
}

} // namespace horomeru_compat

#if defined(_LIBCPP_VERSION)
_LIBCPP_BEGIN_NAMESPACE_STD
#if _LIBCPP_VERSION < 14000
inline to_chars_result to_chars(char* first, char* last, double value) {
    return horomeru_compat::shortest(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    return horomeru_compat::shortestIn(first, last, value, format);
}
inline to_chars_result to_chars(char* first, char* last, double value, chars_format format,
                                int precision) {
    return horomeru_compat::withPrecision(first, last, value, format, precision);
}
#endif
#if _LIBCPP_VERSION < 200000
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format format = chars_format::general) {
    return horomeru_compat::fromChars(first, last, value, format);
}
#endif
_LIBCPP_END_NAMESPACE_STD
#endif
