// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <charconv>

namespace numbers {

// The one way the program writes a double as text, the same code in every build (a WebAssembly one
// too, whose C++ library has no floating-point std::to_chars) and byte for byte what the GNU C++
// library's std::to_chars writes for the same arguments. Never follows the locale. Like
// std::to_chars, writes into [first, last) and returns past the text, or {last,
// errc::value_too_large} when it does not fit.

// The shortest text that reads back as the value: the shorter of the fixed and the scientific
// form ("0.1", "1e+22", "123.456"), fixed on a tie.
std::to_chars_result writeNumber(char* first, char* last, double value) noexcept;

// The shortest digits that read back as the value, laid out fixed ("1000000", a whole number
// beyond 17 digits exactly as the double holds it) or scientific ("1e+06"); general is the form
// above.
std::to_chars_result writeNumber(char* first, char* last, double value,
                                 std::chars_format format) noexcept;

// Correctly rounded to `precision` digits after the point: fixed ("3.142") or scientific
// ("3.142e+00"); general as printf's %.*g.
std::to_chars_result writeNumber(char* first, char* last, double value, std::chars_format format,
                                 int precision) noexcept;

} // namespace numbers
