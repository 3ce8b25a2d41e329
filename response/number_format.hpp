// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace response {

// Fixed notation rounded to `digits` significant digits, trailing zeros dropped: 0.1234, 56.2,
// 15920. Always "." as the decimal point, so copied figures paste into any program.
QString significant(double value, int digits);

// Fixed notation with `decimals` digits after the point: 45.3.
QString fixedDecimals(double value, int decimals);

// A frequency in MHz as typed or derived, up to six significant digits: 7.1, 14.2, 0.71.
QString megahertz(double value);

// The number in a typed text; *ok is false when the text is not one. Full-width digits and point
// (７．１) read as their half-width forms; surrounding blanks are ignored.
double readNumber(const QString& text, bool* ok);

} // namespace response
