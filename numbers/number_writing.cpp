// SPDX-License-Identifier: GPL-3.0-or-later
#include "numbers/number_writing.hpp"

#include <array>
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
    std::array<char, 20> digits;
    int count;
    int exponent; // value = 0.d1d2… × 10^(exponent + 1)
};

Shortest shortestDigits(double magnitude) noexcept {
    const auto decimal = fmt::detail::dragonbox::to_decimal(magnitude);
    Shortest shortest{};
    std::uint64_t significand = decimal.significand;
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + significand % 10);
        significand /= 10;
    } while (significand != 0);
    for (int i = 0; i < count; ++i) {
        shortest.digits[static_cast<std::size_t>(i)] = reversed[count - 1 - i];
    }
    shortest.count = count;
    shortest.exponent = decimal.exponent + count - 1;
    return shortest;
}

// Writes into a scratch buffer large enough for any layout of a double's shortest digits: 309
// integer digits at most, 324 places after the point, a sign and the exponent.
class Scratch {
  public:
    void put(char c) noexcept { text_[size_++] = c; }
    void put(const char* from, int count) noexcept {
        std::memcpy(text_.data() + size_, from, static_cast<std::size_t>(count));
        size_ += static_cast<std::size_t>(count);
    }
    void zeros(int count) noexcept {
        std::memset(text_.data() + size_, '0', static_cast<std::size_t>(count));
        size_ += static_cast<std::size_t>(count);
    }
    Text text() const noexcept { return {text_.data(), size_}; }
    std::size_t size() const noexcept { return size_; }

  private:
    std::array<char, 352> text_;
    std::size_t size_ = 0;
};

void writeScientific(Scratch& out, const Shortest& shortest) noexcept {
    out.put(shortest.digits[0]);
    if (shortest.count > 1) {
        out.put('.');
        out.put(shortest.digits.data() + 1, shortest.count - 1);
    }
    out.put('e');
    out.put(shortest.exponent < 0 ? '-' : '+');
    const int power = std::abs(shortest.exponent);
    if (power >= 100) {
        out.put(static_cast<char>('0' + power / 100));
    }
    out.put(static_cast<char>('0' + power / 10 % 10));
    out.put(static_cast<char>('0' + power % 10));
}

// Whether the fixed form needs zeros after the digits: a whole number beyond the last digit.
bool padsWithZeros(const Shortest& shortest) noexcept {
    return shortest.exponent >= shortest.count;
}

// The fixed form of digits that end before the point or after it; a whole number padded with
// zeros is written as the double holds it instead, every digit exact (std::to_chars does so).
void writeFixed(Scratch& out, const Shortest& shortest, double magnitude) noexcept {
    if (padsWithZeros(shortest)) {
        std::array<char, 320> exact;
        const auto end = fmt::format_to_n(exact.data(), exact.size(), "{:.0f}", magnitude);
        out.put(exact.data(), static_cast<int>(end.size));
    } else if (shortest.exponent < 0) {
        out.put('0');
        out.put('.');
        out.zeros(-shortest.exponent - 1);
        out.put(shortest.digits.data(), shortest.count);
    } else {
        const int whole = shortest.exponent + 1;
        out.put(shortest.digits.data(), whole);
        if (shortest.count > whole) {
            out.put('.');
            out.put(shortest.digits.data() + whole, shortest.count - whole);
        }
    }
}

// The length of each form without writing it.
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
    const double magnitude = std::fabs(value);
    const Shortest shortest = shortestDigits(magnitude);
    Scratch out;
    if (value < 0) {
        out.put('-');
    }
    const bool scientific = format == std::chars_format::scientific ||
                            (format == std::chars_format::general &&
                             scientificLength(shortest) < fixedLength(shortest));
    if (scientific) {
        writeScientific(out, shortest);
    } else {
        writeFixed(out, shortest, magnitude);
    }
    return copied(first, last, out.text());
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
