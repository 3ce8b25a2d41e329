// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace calc {

// Reads the leading decimal number of a text typed into an input box: blanks (space, tab, line
// feed) are skipped wherever they stand, then an optional sign and digits with at most one "." are
// taken and the rest is ignored. A text that does not begin with a number reads 0. Only "." is a
// decimal point, whatever the locale. No exponent and no radix prefix: "1e3" reads 1, "0x10" reads
// 0. Returns nullopt when the number lies beyond the range of a finite double (or is so small that
// it underflows), so that no caller ever computes with infinity.
std::optional<double> textToNumber(std::string_view text);

} // namespace calc
