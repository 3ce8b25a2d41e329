// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/number_format.hpp"

#include <QLocale>
#include <cmath>

namespace response {

QString significant(double value, int digits) {
    if (value == 0 || !std::isfinite(value)) {
        return value == 0 ? QStringLiteral("0") : QString::number(value);
    }
    const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
    const int decimals = std::max(0, digits - 1 - exponent);
    QString text = QString::number(value, 'f', decimals);
    if (decimals > 0) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text;
}

QString fixedDecimals(double value, int decimals) {
    return QString::number(value, 'f', decimals);
}

QString megahertz(double value) {
    return significant(value, 6);
}

double readNumber(const QString& text, bool* ok) {
    // NFKC folds full-width digits, point and minus into ASCII, as a Japanese input method types
    // them.
    const QString folded = text.normalized(QString::NormalizationForm_KC).trimmed();
    return QLocale::c().toDouble(folded, ok);
}

} // namespace response
