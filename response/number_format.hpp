// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cmath>
#include <optional>

namespace response {

// The window's figures follow the rules of formats/number_output.hpp, the terminal table's, so
// that one quantity reads the same on screen, on the clipboard and in the terminal; these give
// them as QString. Always "." as the decimal point, so copied figures paste into any program.

// formats::compactNumber: `digits` significant digits, rounded (15923 at four digits is 15920),
// the zeros that end a fraction dropped, an exponent outside 0.0001 … 10^9: 0.1234, 56.2, 15920,
// 3.18e-8.
QString compactNumber(double value, int digits);

// formats::fixedNumber: `decimals` digits after the point, for decibels, which the ranges of the
// engine keep within a few thousand: 45.3.
QString fixedDecimals(double value, int decimals);

// A frequency in MHz as the terminal table writes it: compactNumber with six digits, 7.1, 14.2,
// 0.71.
QString megahertz(double value);

// A VSWR as the terminal table writes it (formats::vswrNumber): 1.500, 4.000e36.
QString vswrText(double value);

// What a table or the readout shows where the engine gives no figure.
QString noFigure();

// The text of a figure, or noFigure() when there is none (or it is not finite).
template <typename Text> QString figureOrNone(std::optional<double> value, Text text) {
    return value && std::isfinite(*value) ? text(*value) : noFigure();
}

} // namespace response
