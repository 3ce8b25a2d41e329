// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace calc {

// A pattern is "#"s, ".", and one or two "#"s; only the count after the point matters.
// Rounds value to the pattern's decimals (nearest; an exact binary half goes to the even digit) and
// writes every integer digit, the point, and the fraction without trailing zeros: 9.96 with
// "###.#" gives "10.", 0.08 with "###.##" gives ".08", 0.004 gives ".". A value that rounds to zero
// carries no sign. Infinity and NaN, which no accepted input produces, give "inf", "-inf", "nan".
std::string formatWithPattern(double value, std::string_view pattern);

} // namespace calc
