// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/report_tables.hpp"

#include "response/table_text.hpp"

namespace response {
namespace {

QStringList qtTexts(const std::vector<std::string>& texts) {
    QStringList out;
    // Reserves one entry per text ahead of the appends.
    out.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts) {
        out << QString::fromStdString(text);
    }
    return out;
}

} // namespace

// The texts come from table_text.hpp, which the web page's view shares.
TextTable qtTable(const TableText& table) {
    // Rows start empty and are appended below, one per source row and in the same order.
    TextTable out{QString::fromStdString(table.title),
                  qtTexts(table.headers),
                  {},
                  QString::fromStdString(table.note)};
    for (const std::vector<std::string>& row : table.rows) {
        out.rows << qtTexts(row);
    }
    return out;
}

QString elementValueText(double value, calc::ElementKind kind, int digits) {
    return QString::fromStdString(elementValueString(value, kind, digits));
}

TextTable partsTable(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    return qtTable(partsTableText(analysis, request));
}

TextTable harmonicsTable(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    return qtTable(harmonicsTableText(analysis, request));
}

TextTable passbandTable(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    return qtTable(passbandTableText(analysis, request));
}

QString tabSeparated(std::span<const TextTable> tables) {
    QStringList blocks;
    for (const TextTable& table : tables) {
        // Each block is the title, the headers joined by tabs, then each row joined by tabs. The
        // note is not copied.
        QStringList lines{table.title, table.headers.join(QLatin1Char('\t'))};
        for (const QStringList& row : table.rows) {
            lines << row.join(QLatin1Char('\t'));
        }
        blocks << lines.join(QLatin1Char('\n'));
    }
    // Blocks are separated by a blank line, and the text ends with one newline. With no tables,
    // the result is just a newline.
    return blocks.join(QStringLiteral("\n\n")) + QLatin1Char('\n');
}

} // namespace response
