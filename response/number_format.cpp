// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/number_format.hpp"

#include "formats/number_output.hpp"

namespace response {

QString compactNumber(double value, int digits) {
    return QString::fromStdString(formats::compactNumber(value, digits));
}

QString fixedDecimals(double value, int decimals) {
    return QString::fromStdString(formats::fixedNumber(value, decimals));
}

// Goes through compactNumber so the window and the terminal table agree. At six digits 14.2 stays
// 14.2 and 3.5735 keeps all its digits, because only the zeros that end a fraction are dropped.
QString megahertz(double value) {
    return compactNumber(value, 6);
}

QString vswrText(double value) {
    return QString::fromStdString(formats::vswrNumber(value));
}

// An em dash rather than a number, so an empty cell still shows a mark.
QString noFigure() {
    return QStringLiteral("—");
}

} // namespace response
