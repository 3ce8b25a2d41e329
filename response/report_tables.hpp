// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"

#include <QList>
#include <QString>
#include <QStringList>
#include <span>

namespace response {

// A table as the window shows it and copies it: texts only, units in the headers or the cells.
struct TextTable {
    QString title;
    QStringList headers;
    QList<QStringList> rows;
    QString note; // under the table: what the figures mean, or what is needed for the empty ones
};

// Every element of the analysed ladder: value as computed and as built, and the voltage and
// current it must stand at the given power; with losses, the power it dissipates; each capacitor
// of a parallel pair in a row of its own under the pair's.
TextTable partsTable(const filter::Analysis& analysis, const filter::AnalysisRequest& request);

// Attenuation at 2 … 5 times the operating frequency.
TextTable harmonicsTable(const filter::Analysis& analysis, const filter::AnalysisRequest& request);

// Half-power frequency, and the worst match from 0 to the operating frequency.
TextTable passbandTable(const filter::Analysis& analysis, const filter::AnalysisRequest& request);

// Tables one after another as tab-separated text: title line, header line, rows, a blank line
// between tables.
QString tabSeparated(std::span<const TextTable> tables);

struct TableText;
// A table of table_text.hpp's (or tolerance_text.hpp's), shared with the web page, as Qt texts.
TextTable qtTable(const TableText& table);

// An element value in the calculator's units: inductors in µH, capacitors in pF.
QString elementValueText(double value, calc::ElementKind kind, int digits);

} // namespace response
