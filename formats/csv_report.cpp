// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/csv_report.hpp"

#include "formats/number_output.hpp"
#include "formats/report_fields.hpp"
#include "formats/tolerance_fields.hpp"

#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace formats {
namespace {

// A number's cell: empty for one that is not finite, as for a figure that is missing.
std::string numberCell(double value) {
    return std::isfinite(value) ? shortestNumber(value) : std::string();
}

// The cells of a value: none when it is absent from a section, empty ones where a table row must
// keep its columns or a figure is missing.
void appendCells(std::vector<std::string>& cells, const ReportValue& value, bool pair) {
    std::visit(
        [&cells, pair](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Absent> || std::is_same_v<T, Missing>) {
                cells.insert(cells.end(), pair ? 2 : 1, std::string());
            } else if constexpr (std::is_same_v<T, double>) {
                cells.push_back(numberCell(v));
            } else if constexpr (std::is_same_v<T, int>) {
                cells.push_back(std::to_string(v));
            } else if constexpr (std::is_same_v<T, bool>) {
                cells.emplace_back(v ? "true" : "false");
            } else if constexpr (std::is_same_v<T, std::string_view>) {
                cells.emplace_back(v);
            } else {
                cells.push_back(numberCell(v.first));
                cells.push_back(numberCell(v.second));
            }
        },
        value);
}

std::string csvLine(const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += (i ? "," : "") + cells[i];
    }
    return line + "\n";
}

template <typename Row> std::string csvTable(Columns<Row> columns, const std::vector<Row>& rows) {
    std::vector<std::string> header;
    for (const ReportColumn<Row>& column : columns) {
        header.emplace_back(column.csvName);
        if (!column.csvSecondName.empty()) {
            header.emplace_back(column.csvSecondName);
        }
    }
    std::string text = csvLine(header);
    for (const Row& row : rows) {
        std::vector<std::string> cells;
        for (const ReportColumn<Row>& column : columns) {
            appendCells(cells, column.value(row), !column.csvSecondName.empty());
        }
        text += csvLine(cells);
    }
    return text;
}

// quantity,value rows of the fields that are not absent.
template <typename Subject>
std::string quantitySection(Columns<Subject> fields, const Subject& subject) {
    std::string text = csvLine({"quantity", "value"});
    for (const ReportColumn<Subject>& field : fields) {
        const ReportValue value = field.value(subject);
        if (std::holds_alternative<Absent>(value)) {
            continue;
        }
        std::vector<std::string> cells{std::string(field.csvName)};
        appendCells(cells, value, false);
        text += csvLine(cells);
    }
    return text;
}

std::string designSection(const ReportSubject& subject) {
    return quantitySection(designFields(), subject);
}

// Every trial: its parts, figures and verdict.
std::string trialSection(const filter::Analysis& analysis, const filter::MonteCarlo& run) {
    std::vector<std::string> header{"trial"};
    for (const filter::LadderElement& element : analysis.analysed().elements) {
        header.push_back(element.name);
    }
    header.emplace_back("half_power_mhz");
    header.emplace_back("passband_worst_return_loss_db");
    const std::size_t harmonics =
        run.records.empty() ? 0 : run.records.front().harmonicAttenuationDb.size();
    for (std::size_t k = 0; k < harmonics; ++k) {
        header.push_back("attenuation_" + std::to_string(k + 2) + "f0_db");
    }
    header.emplace_back("passed");
    std::string text = csvLine(header);
    for (std::size_t t = 0; t < run.records.size(); ++t) {
        const filter::TrialRecord& record = run.records[t];
        std::vector<std::string> cells{std::to_string(t + 1)};
        for (const double value : record.values) {
            cells.push_back(numberCell(value));
        }
        cells.push_back(record.halfPowerMHz ? numberCell(*record.halfPowerMHz) : std::string());
        cells.push_back(record.worstReturnLossDb ? numberCell(*record.worstReturnLossDb)
                                                 : std::string());
        for (const double db : record.harmonicAttenuationDb) {
            cells.push_back(numberCell(db));
        }
        cells.emplace_back(record.passed ? "true" : "false");
        text += csvLine(cells);
    }
    return text;
}

std::string toleranceSections(const filter::Analysis& analysis,
                              const filter::MonteCarlo* monteCarlo) {
    std::string text;
    if (analysis.wound) {
        text += "\n# core\n" + quantitySection(coreFields(), *analysis.wound);
        text += "\n# windings\n" + csvTable(windingColumns(), analysis.wound->inductors);
    }
    if (monteCarlo == nullptr) {
        return text;
    }
    text += "\n# monte carlo\n" + quantitySection(monteCarloFields(), *monteCarlo);
    if (monteCarlo->yield) {
        text += "\n# limits\n" + csvTable(limitColumns(), monteCarlo->limitYields);
    }
    text += "\n# spread\n" + csvTable(spreadColumns(), spreadRows(*monteCarlo));
    text += "\n# band\n" + csvTable(bandColumns(), bandRows(*monteCarlo));
    text += "\n# sensitivities\n" + csvTable(sensitivityColumns(), monteCarlo->sensitivities);
    if (!monteCarlo->records.empty()) {
        text += "\n# trials\n" + trialSection(analysis, *monteCarlo);
    }
    return text;
}

// The longest section, written without a string for every figure.
std::string responseSection(const std::vector<filter::ResponsePoint>& response) {
    std::vector<std::string> header;
    for (const ResponseColumn& column : responseColumns()) {
        header.emplace_back(column.name);
    }
    std::string text = csvLine(header);
    for (const filter::ResponsePoint& point : response) {
        for (const ResponseColumn& column : responseColumns()) {
            const std::optional<double> figure = column.value(point);
            if (figure && std::isfinite(*figure)) {
                appendShortestNumber(text, *figure);
            }
            text += ',';
        }
        text.back() = '\n';
    }
    return text;
}

} // namespace

std::string csvReport(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                      const filter::MonteCarlo* monteCarlo) {
    std::string text = "# design\n" + designSection({analysis, request});
    text += "\n# elements\n" + csvTable(elementColumns(analysis), elementRows(analysis));
    text += "\n# response\n" + responseSection(analysis.response);
    if (request.operatingMHz) {
        text += "\n# harmonics\n" + csvTable(harmonicColumns(), analysis.harmonics);
    }
    if (request.powerW) {
        text += "\n# ratings\n" + csvTable(ratingColumns(), analysis.ratings);
        if (!analysis.pairRatings.empty()) {
            text += "\n# pair_ratings\n" + csvTable(ratingColumns(), analysis.pairRatings);
        }
    }
    return text + toleranceSections(analysis, monteCarlo);
}

} // namespace formats
