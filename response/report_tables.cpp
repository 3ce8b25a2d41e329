// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/report_tables.hpp"

#include "response/number_format.hpp"
#include "ui-common/element_units.hpp"
#include "ui-common/qt_text.hpp"

#include <cmath>
#include <cstddef>
#include <vector>

namespace response {
namespace {

constexpr int kValueDigits = 4;
constexpr int kRatingDigits = 3;
const QString kNone = noFigure();

// A built capacitor pair reads "47 + 8.2 pF"; a re-tuned inductor says so.
QString builtValueText(const filter::BuiltPart& part, calc::ElementKind kind) {
    if (part.pair) {
        return QStringLiteral("%1 + %2 %3")
            .arg(compactNumber(filter::inShownUnits(part.pair->first, kind), kValueDigits),
                 compactNumber(filter::inShownUnits(part.pair->second, kind), kValueDigits),
                 ui::elementUnit(kind));
    }
    QString text = elementValueText(part.builtValue, kind, kValueDigits);
    if (part.retuned) {
        text += QStringLiteral("（再計算）");
    } else if (!part.standard) {
        text += QStringLiteral("（計算値）");
    }
    return text;
}

QString stressText(double value) {
    return compactNumber(value, kRatingDigits);
}

} // namespace

QString elementValueText(double value, calc::ElementKind kind, int digits) {
    return compactNumber(filter::inShownUnits(value, kind), digits) + QLatin1Char(' ') +
           ui::elementUnit(kind);
}

namespace {

// Turns, wire and cut length beside each wound inductor; the core and its warnings in the note.
void addWindings(TextTable& table, const filter::WoundLadder& wound) {
    table.headers << QStringLiteral("巻数") << QStringLiteral("線材")
                  << QStringLiteral("線長 (mm)");
    for (QStringList& row : table.rows) {
        row << kNone << kNone << kNone;
    }
    for (const filter::WoundInductor& inductor : wound.inductors) {
        QStringList& row = table.rows[static_cast<qsizetype>(inductor.element)];
        const filter::WindingPlan& plan = inductor.plan;
        const qsizetype at = row.size() - 3;
        row[at] = QStringLiteral("%1").arg(plan.turns) +
                  (plan.fitsSingleLayer() ? QString() : QStringLiteral("（1層に入らない）"));
        row[at + 1] = QStringLiteral("AWG %1（%2 mm）")
                          .arg(plan.wire.awg)
                          .arg(fixedDecimals(plan.wire.bareDiameterMm, 2));
        row[at + 2] = compactNumber(std::round(plan.cutLengthMm), 6);
    }
}

QString windingNote(const filter::WoundLadder& wound) {
    QString note = QStringLiteral("インダクタは %1（AL %2 µH/100回）に巻き、巻数は整数")
                       .arg(ui::toQString(filter::coreName(wound.core)),
                            compactNumber(wound.core.alMicrohenryPer100Turns, 4));
    if (wound.chosenBySize) {
        note += QStringLiteral("。全部が1層に入る最小のコアです");
    }
    for (const filter::WindingWarning warning : wound.warnings) {
        switch (warning) {
        case filter::WindingWarning::OutsideMixRange:
            note += QStringLiteral("。注意: 周波数がこのミックスの推奨範囲外です");
            break;
        case filter::WindingWarning::NoCoreFits:
            note += QStringLiteral("。注意: どのコアでも1層に入りません（最大のコアを表示）");
            break;
        case filter::WindingWarning::NotOneLayer:
            note += QStringLiteral("。注意: 1層に入らない巻線があります");
            break;
        case filter::WindingWarning::WireTooThin:
            note += QStringLiteral("。注意: AWG 10 より太い線が必要な電流です");
            break;
        case filter::WindingWarning::NoCurrent:
            note += QStringLiteral("。線径は送信電力を入れると電流から選びます（今は AWG 28）");
            break;
        }
    }
    return note + QStringLiteral("。線長はリード 25 mm ×2 を含みます");
}

// The power each part's loss turns into heat, after the voltage and current columns.
void addDissipation(TextTable& table, const std::vector<filter::PartRating>& ratings) {
    table.headers << QStringLiteral("損失電力 (W)");
    for (qsizetype row = 0; row < table.rows.size(); ++row) {
        const auto index = static_cast<std::size_t>(row);
        table.rows[row] << (index < ratings.size() ? stressText(ratings[index].dissipatedW)
                                                   : kNone);
    }
}

// Each capacitor of a parallel pair in a row of its own under its pair: the pair's voltage, its
// own share of the current and of the heat. Inserted last, so that the element rows above keep
// their ladder order while the other columns are filled.
void addPairRows(TextTable& table, const filter::Analysis& analysis, bool dissipation) {
    const std::vector<filter::BuiltPart>& parts = analysis.built->parts;
    const std::vector<filter::LadderElement>& elements = analysis.design.elements;
    std::size_t next = 0; // pairRatings hold "a" then "b" of each pair, in ladder order
    qsizetype inserted = 0;
    for (std::size_t index = 0; index < parts.size(); ++index) {
        if (!parts[index].pair) {
            continue;
        }
        const calc::ElementKind kind = elements[index].kind;
        const qsizetype at = static_cast<qsizetype>(index) + 1 + inserted;
        const double values[] = {parts[index].pair->first, parts[index].pair->second};
        for (int half = 0; half < 2 && next < analysis.pairRatings.size(); ++half, ++next) {
            const filter::PartRating& part = analysis.pairRatings[next];
            QStringList row{ui::toQString(part.name),
                            kNone,
                            elementValueText(values[half], kind, kValueDigits),
                            stressText(part.worst.vRms),
                            stressText(part.worst.vPeak),
                            stressText(part.worst.iRms)};
            if (dissipation) {
                row << stressText(part.dissipatedW);
            }
            while (row.size() < table.headers.size()) {
                row << kNone;
            }
            table.rows.insert(at + half, row);
            ++inserted;
        }
    }
}

} // namespace

TextTable partsTable(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    TextTable table{QStringLiteral("部品表"),
                    {QStringLiteral("素子"), QStringLiteral("計算値"), QStringLiteral("実装値"),
                     QStringLiteral("電圧 実効値 (V)"), QStringLiteral("電圧 ピーク (V)"),
                     QStringLiteral("電流 実効値 (A)")},
                    {},
                    {}};
    const std::vector<filter::LadderElement>& elements = analysis.design.elements;
    for (std::size_t index = 0; index < elements.size(); ++index) {
        const filter::LadderElement& element = elements[index];
        QStringList row{ui::toQString(element.name),
                        elementValueText(element.value, element.kind, kValueDigits)};
        row << (analysis.built ? builtValueText(analysis.built->parts[index], element.kind)
                               : kNone);
        if (index < analysis.ratings.size()) {
            const filter::ElementStress& worst = analysis.ratings[index].worst;
            row << stressText(worst.vRms) << stressText(worst.vPeak) << stressText(worst.iRms);
        } else {
            row << kNone << kNone << kNone;
        }
        table.rows << row;
    }
    const bool dissipation = !analysis.ratings.empty() && !request.losses.lossless();
    if (dissipation) {
        addDissipation(table, analysis.ratings);
    }
    if (analysis.wound) {
        addWindings(table, *analysis.wound);
    }
    if (!analysis.pairRatings.empty()) {
        addPairRows(table, analysis, dissipation);
    }
    if (!analysis.ratings.empty()) {
        table.note = QStringLiteral("電圧と電流は、送信電力 %1 W、0〜%2 MHz での最大値")
                         .arg(compactNumber(*request.powerW, 6), megahertz(*request.operatingMHz));
        if (dissipation) {
            table.note += QStringLiteral("。損失電力は %1 MHz で各部品の Q から")
                              .arg(megahertz(*request.operatingMHz));
        }
        if (!analysis.pairRatings.empty()) {
            table.note += QStringLiteral("。2個並列のコンデンサは1個ずつの行に（a が大きい方）");
        }
    } else {
        table.note = QStringLiteral("電圧と電流は、運用周波数と送信電力を入力すると表示されます");
    }
    if (analysis.wound) {
        table.note += QStringLiteral("\n") + windingNote(*analysis.wound);
    }
    return table;
}

TextTable harmonicsTable(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    TextTable table{QStringLiteral("高調波"),
                    {QStringLiteral("高調波"), QStringLiteral("周波数 (MHz)"),
                     QStringLiteral("減衰量 (dB)"), QStringLiteral("搬送波比 (dBc)")},
                    {},
                    {}};
    for (const filter::HarmonicAttenuation& harmonic : analysis.harmonics) {
        table.rows << QStringList{
            QStringLiteral("%1 × f0").arg(harmonic.multiple), megahertz(harmonic.frequencyMHz),
            fixedDecimals(harmonic.attenuationDb, 1), fixedDecimals(-harmonic.belowCarrierDb, 1)};
    }
    table.note = request.operatingMHz
                     ? QStringLiteral("f0 = %1 MHz").arg(megahertz(*request.operatingMHz))
                     : QStringLiteral("運用周波数を入力すると表示されます");
    return table;
}

TextTable passbandTable(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    TextTable table{
        QStringLiteral("通過域"),
        {QStringLiteral("項目"), QStringLiteral("値")},
        {{QStringLiteral("−3 dB 周波数 (MHz)"), figureOrNone(analysis.halfPowerMHz, megahertz)}},
        {}};
    if (analysis.passband) {
        const filter::PassbandMatch& match = *analysis.passband;
        table.rows << QStringList{QStringLiteral("最小リターンロス (dB)"),
                                  figureOrNone(match.worstReturnLossDb,
                                               [](double db) { return fixedDecimals(db, 1); })}
                   << QStringList{QStringLiteral("最大VSWR"), vswrText(match.worstVswr)}
                   << QStringList{QStringLiteral("最悪となる周波数 (MHz)"), megahertz(match.atMHz)};
        if (analysis.insertionLossDb) {
            table.rows << QStringList{QStringLiteral("f0 での挿入損失 (dB)"),
                                      fixedDecimals(*analysis.insertionLossDb, 2)};
        }
        table.note =
            QStringLiteral("整合は 0〜%1 MHz での最悪値").arg(megahertz(*request.operatingMHz));
    } else {
        table.note = QStringLiteral("リターンロスとVSWRは、運用周波数を入力すると表示されます");
    }
    return table;
}

QString tabSeparated(std::span<const TextTable> tables) {
    QStringList blocks;
    for (const TextTable& table : tables) {
        QStringList lines{table.title, table.headers.join(QLatin1Char('\t'))};
        for (const QStringList& row : table.rows) {
            lines << row.join(QLatin1Char('\t'));
        }
        blocks << lines.join(QLatin1Char('\n'));
    }
    return blocks.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

} // namespace response
