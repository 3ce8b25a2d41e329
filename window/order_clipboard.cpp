// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/order_clipboard.hpp"

#include "filter/analysis.hpp"
#include "filter/input_ranges.hpp"
#include "filter/ladder_design.hpp"
#include "formats/number_output.hpp"
#include "formats/spice_netlist.hpp"
#include "ui-common/element_units.hpp"
#include "ui-common/ladder_names.hpp"
#include "ui-common/qt_text.hpp"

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

QString rangeText(filter::Input input, const QString& unit) {
    const filter::InputRange& range = filter::inputRange(input);
    return QString::fromStdString(formats::shortestForPeople(range.least)) + QStringLiteral("〜") +
           QString::fromStdString(formats::shortestForPeople(range.greatest)) + QLatin1Char(' ') +
           unit;
}

} // namespace

bool designInRange(calc::DesignInputs inputs) {
    return filter::inputRange(filter::Input::CutoffMHz).contains(inputs.f) &&
           filter::inputRange(filter::Input::ResistanceOhm).contains(inputs.R);
}

QString designRangeWarning() {
    return QStringLiteral("この入力では値を計算できません。\n遮断周波数 %1、終端抵抗 %2 の範囲で"
                          "計算し直してください。")
        .arg(rangeText(filter::Input::CutoffMHz, QStringLiteral("MHz")),
             rangeText(filter::Input::ResistanceOhm, QStringLiteral("Ω")));
}

QString orderValuesTable(int order, calc::DesignInputs inputs) {
    QStringList lines{row(QStringLiteral("項目"), QStringLiteral("値"), QStringLiteral("単位")),
                      row(QStringLiteral("遮断周波数"), number(inputs.f), QStringLiteral("MHz")),
                      row(QStringLiteral("終端抵抗"), number(inputs.R), QStringLiteral("Ω"))};
    for (const calc::LadderForm form : ui::orderForms(order)) {
        const filter::LadderDesign design =
            filter::designLadder(order, form, inputs.f, inputs.R, filter::Arithmetic::Window);
        for (const filter::LadderElement& element : design.elements) {
            lines << row(ui::ladderFormName(form) + QLatin1Char(' ') + ui::toQString(element.name),
                         number(filter::inShownUnits(element.value, element.kind)),
                         ui::elementUnit(element.kind));
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString orderSpiceNetlist(int order, calc::LadderForm form, calc::DesignInputs inputs) {
    const filter::AnalysisRequest request = filter::windowDesignRequest(order, form, inputs);
    return QString::fromStdString(formats::spiceNetlist(filter::analyse(request), request));
}

} // namespace window
