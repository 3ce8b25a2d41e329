// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace formats {

// Number texts for files and terminals. All write "." as the decimal point, whatever the locale,
// and "inf", "-inf" or "nan" for a value that is not finite; callers that cannot carry those
// (JSON, Touchstone) check first.

// The shortest text that reads back as the same double: "7.1", "6.930388e-07", "50".
std::string shortestNumber(double value);

// The same, with the exponent written as people write it, without "+" or leading zeros: "1e6",
// "1e-6", "0.001". For the bounds that messages name.
std::string shortestForPeople(double value);

// The same, appended to a text: the long loops of the exports write one number after another
// without a string for each.
void appendShortestNumber(std::string& text, double value);

// Fixed notation with `decimals` digits after the point: fixedNumber(3.14159, 2) gives "3.14".
std::string fixedNumber(double value, int decimals);

// The rule for every figure people read, in the terminal table and in the response window alike:
// `significant` digits (1 … 17), rounded, in fixed notation while the first significant digit
// stands from the fourth place after the point (0.0001) to the ninth before it (below 10^9),
// else with an exponent that has neither "+" nor leading zeros. So no figure grows with its
// magnitude: significantNumber(0.0006930, 4) gives "0.0006930", significantNumber(12345.6, 3)
// gives "12300", significantNumber(6.9304e-8, 4) gives "6.930e-8", significantNumber(1.5e12, 3)
// gives "1.50e12".
std::string significantNumber(double value, int significant);

// As significantNumber, without the zeros that end a fraction or a mantissa: compactNumber(14.2, 6)
// gives "14.2", compactNumber(7.0964123, 6) gives "7.09641", compactNumber(15923, 4) gives
// "15920", compactNumber(1.5e12, 6) gives "1.5e12".
std::string compactNumber(double value, int significant);

// The value with an SI prefix that puts the mantissa in [1, 1000) and `significant` digits, then
// the unit: withPrefix(6.930388e-07, "H", 4) gives "693.0 nH"; with `compact`, zeros that end
// the fraction go, so withPrefix(4.7e-11, "F", 3, true) gives "47 pF". Prefixes go from f to T;
// beyond, the mantissa grows or shrinks under the nearest of them while it fits significantNumber's
// fixed notation (withPrefix(2e-18, "F", 2) gives "0.0020 fF"), and beyond that the value takes an
// exponent and the bare unit (withPrefix(1e-54, "V", 3) gives "1.00e-54 V"). Zero gives "0 H".
std::string withPrefix(double value, std::string_view unit, int significant, bool compact = false);

// A VSWR: three decimals near a match (1.000 … 9999.999), four significant digits with an
// exponent from 10^4 on, where the decimals no longer matter: vswrNumber(1.5) gives "1.500",
// vswrNumber(4e36) gives "4.000e36".
std::string vswrNumber(double value);

} // namespace formats
