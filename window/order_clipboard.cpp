// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/order_clipboard.hpp"

#include "calc/analysis.hpp"
#include "calc/exports.hpp"
#include "calc/ladder_design.hpp"
#include "window/element_units.hpp"
#include "window/ladder_names.hpp"
#include "window/qt_text.hpp"

#include <QStringList>

namespace window {
namespace {

constexpr int kDigits = 6;

QString number(double value) {
    return QString::number(value, 'g', kDigits);
}

QString row(const QString& name, const QString& value, const QString& unit) {
    return QStringList{name, value, unit}.join(QLatin1Char('\t'));
}

} // namespace

QString orderValuesTable(int order, calc::DesignInputs inputs) {
    QStringList lines{row(QStringLiteral("項目"), QStringLiteral("値"), QStringLiteral("単位")),
                      row(QStringLiteral("遮断周波数"), number(inputs.f), QStringLiteral("MHz")),
                      row(QStringLiteral("終端抵抗"), number(inputs.R), QStringLiteral("Ω"))};
    for (const calc::LadderForm form : orderForms(order)) {
        const calc::LadderDesign design =
            calc::designLadder(order, form, inputs.f, inputs.R, calc::Arithmetic::Window);
        for (const calc::LadderElement& element : design.elements) {
            lines << row(ladderFormName(form) + QLatin1Char(' ') + toQString(element.name),
                         number(calc::inShownUnits(element.value, element.kind)),
                         elementUnit(element.kind));
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString orderSpiceNetlist(int order, calc::LadderForm form, calc::DesignInputs inputs) {
    const calc::AnalysisRequest request = calc::windowDesignRequest(order, form, inputs);
    return QString::fromStdString(calc::spiceNetlist(calc::analyse(request), request));
}

} // namespace window
