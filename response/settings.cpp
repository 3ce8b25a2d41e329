// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/settings.hpp"

#include "formats/number_output.hpp"
#include "numbers/number_reading.hpp"

#include <QStringList>

namespace response {
namespace {

// The unit beside each box, as the window writes it.
QString windowUnit(filter::Input input) {
    // Resistance shows Ω in place of the range's own unit text, and a Q shows no unit; every other
    // input shows the unit from inputRange, copied from its byte span as Latin-1.
    switch (input) {
    case filter::Input::ResistanceOhm:
        return QStringLiteral("Ω");
    case filter::Input::Quality:
        return {};
    default:
        return QString::fromLatin1(filter::inputRange(input).unit.data(),
                                   static_cast<qsizetype>(filter::inputRange(input).unit.size()));
    }
}

QString bound(double value) {
    return QString::fromStdString(formats::shortestForPeople(value));
}

// "0.001〜1e6 MHz"
QString rangeText(filter::Input input) {
    // The unit is appended after a space only when there is one, so a Q range reads just the two
    // bounds joined by 〜.
    const filter::InputRange& range = filter::inputRange(input);
    const QString unit = windowUnit(input);
    return bound(range.least) + QStringLiteral("〜") + bound(range.greatest) +
           (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
}

} // namespace

QString rangeMessage(filter::Input input) {
    return QStringLiteral("%1 の範囲で入力してください").arg(rangeText(input));
}

TypedNumber readNumberField(const QString& text, filter::Input input, const QString& example) {
    // NFKC folds full-width digits, point and minus into ASCII, as a Japanese input method types
    // them.
    const QString folded = text.normalized(QString::NormalizationForm_KC).trimmed();
    // A box that is empty after folding and trimming gives neither a value nor an error, so
    // valid() is true and the condition counts as not given.
    if (folded.isEmpty()) {
        return {};
    }
    // Text that cannot be read as a number gets the prompt built with the box's own example value.
    const std::optional<double> value = numbers::readDoubleOrInfinity(folded.toStdString());
    if (!value) {
        return {std::nullopt, QStringLiteral("数値を入力してください（例: %1）").arg(example)};
    }
    // A readable number outside the engine's range is dropped: the result carries no value, only
    // the range message.
    if (!filter::inputRange(input).contains(*value)) {
        return {std::nullopt, rangeMessage(input)};
    }
    return {value, {}};
}

filter::AnalysisRequest analysisRequest(int order, calc::LadderForm form, calc::DesignInputs inputs,
                                        const Settings& settings) {
    // Starts from the window's design request, then overlays every user setting. The sweep runs
    // from a tenth to ten times the cutoff: with f = 10 MHz it spans 1 to 100 MHz in kSweepPoints
    // points.
    filter::AnalysisRequest request = filter::windowDesignRequest(order, form, inputs);
    request.build = settings.build;
    request.losses = settings.losses;
    request.operatingMHz = settings.operatingMHz;
    request.powerW = settings.powerW;
    request.sweep = filter::Sweep{inputs.f / 10, inputs.f * 10, kSweepPoints};
    request.winding = settings.winding;
    return request;
}

QString designProblem(calc::DesignInputs inputs) {
    // Each input outside its range adds one clause, and the clauses are joined with 、 into a
    // single sentence; when both inputs are in range the result is empty.
    QStringList problems;
    if (!filter::inputRange(filter::Input::CutoffMHz).contains(inputs.f)) {
        problems << QStringLiteral("遮断周波数は %1").arg(rangeText(filter::Input::CutoffMHz));
    }
    if (!filter::inputRange(filter::Input::ResistanceOhm).contains(inputs.R)) {
        problems << QStringLiteral("終端抵抗は %1").arg(rangeText(filter::Input::ResistanceOhm));
    }
    if (problems.isEmpty()) {
        return {};
    }
    return QStringLiteral("このウィンドウで計算できるのは、%1 "
                          "の設計です。範囲内の値で計算し直すと表示します。")
        .arg(problems.join(QStringLiteral("、")));
}

} // namespace response
