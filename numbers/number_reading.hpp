// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace numbers {

struct NumberRead {
    const char* end; // past the number (also one too large); `first` when there is none
    double value;
    bool ok;
    // Not ok because a well-formed number lies beyond the largest finite double.
    bool tooLarge = false;
};

// The one way the file readers turn text into a double. It never looks at the process locale (the
// decimal point is always "."), gives the correctly rounded double, and is the same code in every
// build, including a WebAssembly one whose C++ library has no floating-point std::from_chars.
//
// Like std::from_chars, reads the longest number at the start of [first, last): a decimal number
// in fixed or scientific notation with an optional leading "+" or "-" ("1", "-0.5", "+2.5E-3",
// ".5", "5."). Not ok for no number there, hexadecimal, "nan" and "inf" in any spelling, and a
// number too large for a double (which would round to infinity). A number too small for a double
// reads as zero, as rounding to nearest demands.
NumberRead readNumber(const char* first, const char* last) noexcept;

// The whole of `text` as one number, as readNumber reads it; nothing for anything else, such as
// surrounding blanks or trailing text.
inline std::optional<double> readDouble(std::string_view text) noexcept {
    const char* const last = text.data() + text.size();
    const NumberRead number = readNumber(text.data(), last);
    if (!number.ok || number.end != last) {
        return std::nullopt;
    }
    return number.value;
}

// As readDouble, except that a well-formed decimal number too large for a double reads as an
// infinity of its sign instead of nothing: for a reader that tells "1e999" (a number, too large
// for any range) from "abc" (no number). "inf" and "nan" in any spelling still read as nothing.
std::optional<double> readDoubleOrInfinity(std::string_view text) noexcept;

} // namespace numbers
