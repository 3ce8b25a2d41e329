// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers/number_writing.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fmt/format.h>
#include <string_view>
#include <system_error>

// The digits come from the {fmt} library, header-only (Debian's libfmt-dev): its Dragonbox for
// the shortest digits (Jeon, "Dragonbox: A New Floating-Point Binary-to-Decimal Conversion
// Algorithm", 2020), its exact formatting for a given precision. The layout around them is
// std::to_chars's (C++20 [charconv.to.chars]).

namespace numbers {
namespace {

using Text = std::string_view;

std::to_chars_result copied(char* first, char* last, Text text) noexcept {
    if (static_cast<std::size_t>(last - first) < text.size()) {
        return {last, std::errc::value_too_large};
    }
    std::memcpy(first, text.data(), text.size());
    return {first + text.size(), std::errc{}};
}

// "inf", "-inf", "nan", "-nan", as std::to_chars names them in every format.
Text notFinite(double value) noexcept {
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    return value < 0 ? "-inf" : "inf";
}

// The shortest decimal digits of a positive finite value, and the power of ten of the first.
struct Shortest {
    std::uint64_t significand;
    int count;    // of digits
    int exponent; // value = d1.d2… × 10^exponent
};

Shortest shortestDigits(double magnitude) noexcept {
    const auto decimal = fmt::detail::dragonbox::to_decimal(magnitude);
    const int count = fmt::detail::count_digits(decimal.significand);
    return {decimal.significand, count, decimal.exponent + count - 1};
}

void putDigits(char* out, const Shortest& shortest) noexcept {
    fmt::detail::format_decimal(out, shortest.significand, shortest.count);
}

// Whether the fixed form needs zeros after the digits: a whole number beyond the last digit.
bool padsWithZeros(const Shortest& shortest) noexcept {
    return shortest.exponent >= shortest.count;
}

// The length of each form, to choose and to check the room before writing.
int fixedLength(const Shortest& shortest) noexcept {
    if (shortest.exponent < 0) {
        return 2 + (-shortest.exponent - 1) + shortest.count;
    }
    if (padsWithZeros(shortest)) {
        return shortest.exponent + 1;
    }
    return shortest.count + (shortest.count > shortest.exponent + 1 ? 1 : 0);
}

int scientificLength(const Shortest& shortest) noexcept {
    const int power = std::abs(shortest.exponent);
    return shortest.count + (shortest.count > 1 ? 1 : 0) + 2 + (power >= 100 ? 3 : 2);
}

// d.ddde+XX, at least two digits of exponent.
char* writeScientific(char* out, const Shortest& shortest) noexcept {
    putDigits(out + 1, shortest);
    out[0] = out[1];
    if (shortest.count > 1) {
        out[1] = '.';
        out += shortest.count + 1;
    } else {
        out += 1;
    }
    *out++ = 'e';
    *out++ = shortest.exponent < 0 ? '-' : '+';
    const int power = std::abs(shortest.exponent);
    if (power >= 100) {
        *out++ = static_cast<char>('0' + power / 100);
    }
    *out++ = static_cast<char>('0' + power / 10 % 10);
    *out++ = static_cast<char>('0' + power % 10);
    return out;
}

// The fixed form of digits that end before the point or after it; a whole number padded with
// zeros is written as the double holds it instead, every digit exact (std::to_chars does so).
char* writeFixed(char* out, const Shortest& shortest, double magnitude) noexcept {
    if (padsWithZeros(shortest)) {
        // Room for it was checked: fixedLength counts its digits.
        return fmt::format_to(out, "{:.0f}", magnitude);
    }
    if (shortest.exponent < 0) {
        const auto zeros = static_cast<std::size_t>(-shortest.exponent - 1);
        *out++ = '0';
        *out++ = '.';
        std::memset(out, '0', zeros);
        out += zeros;
        putDigits(out, shortest);
        return out + shortest.count;
    }
    const int whole = shortest.exponent + 1;
    if (shortest.count == whole) {
        putDigits(out, shortest);
        return out + shortest.count;
    }
    putDigits(out + 1, shortest);
    std::memmove(out, out + 1, static_cast<std::size_t>(whole));
    out[whole] = '.';
    return out + shortest.count + 1;
}

std::to_chars_result zero(char* first, char* last, double value,
                          std::chars_format format) noexcept {
    const bool negative = std::signbit(value);
    if (format == std::chars_format::scientific) {
        return copied(first, last, negative ? "-0e+00" : "0e+00");
    }
    return copied(first, last, negative ? "-0" : "0");
}

template <typename... Arguments>
std::to_chars_result formatted(char* first, char* last, fmt::format_string<Arguments...> pattern,
                               Arguments&&... arguments) noexcept {
    const auto room = static_cast<std::size_t>(last - first);
    const auto result =
        fmt::format_to_n(first, room, pattern, std::forward<Arguments>(arguments)...);
    if (result.size > room) {
        return {last, std::errc::value_too_large};
    }
    return {result.out, std::errc{}};
}

} // namespace

std::to_chars_result writeNumber(char* first, char* last, double value) noexcept {
    return writeNumber(first, last, value, std::chars_format::general);
}

std::to_chars_result writeNumber(char* first, char* last, double value,
                                 std::chars_format format) noexcept {
    if (!std::isfinite(value)) {
        return copied(first, last, notFinite(value));
    }
    if (value == 0) {
        return zero(first, last, value, format);
    }
    const Shortest shortest = shortestDigits(std::fabs(value));
    const int fixed = fixedLength(shortest);
    const int scientific = scientificLength(shortest);
    const bool inScientific = format == std::chars_format::scientific ||
                              (format == std::chars_format::general && scientific < fixed);
    const int length = (value < 0 ? 1 : 0) + (inScientific ? scientific : fixed);
    if (last - first < length) {
        return {last, std::errc::value_too_large};
    }
    char* out = first;
    if (value < 0) {
        *out++ = '-';
    }
    out =
        inScientific ? writeScientific(out, shortest) : writeFixed(out, shortest, std::fabs(value));
    return {out, std::errc{}};
}

std::to_chars_result writeNumber(char* first, char* last, double value, std::chars_format format,
                                 int precision) noexcept {
    if (!std::isfinite(value)) {
        return copied(first, last, notFinite(value));
    }
    precision = precision < 0 ? 6 : precision;
    switch (format) {
    case std::chars_format::fixed:
        return formatted(first, last, "{:.{}f}", value, precision);
    case std::chars_format::scientific:
        return formatted(first, last, "{:.{}e}", value, precision);
    default:
        return formatted(first, last, "{:.{}g}", value, precision);
    }
}

} // namespace numbers
