// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/json_report.hpp"

#include "formats/number_output.hpp"
#include "formats/report_fields.hpp"
#include "formats/tolerance_fields.hpp"

#include <cmath>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace formats {
namespace {

std::string jsonNumber(double value) {
    return std::isfinite(value) ? shortestNumber(value) : "null";
}

std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            constexpr std::string_view kHex = "0123456789abcdef";
            quoted += "\\u00";
            quoted += kHex[static_cast<unsigned char>(c) >> 4];
            quoted += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

// The JSON text of a value that is not absent.
std::string jsonValue(const ReportValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, Absent> || std::is_same_v<T, Missing>) {
                return "null";
            } else if constexpr (std::is_same_v<T, double>) {
                return jsonNumber(v);
            } else if constexpr (std::is_same_v<T, int>) {
                return std::to_string(v);
            } else if constexpr (std::is_same_v<T, bool>) {
                return v ? "true" : "false";
            } else if constexpr (std::is_same_v<T, std::string_view>) {
                return jsonString(v);
            } else {
                // Appended rather than added: gcc 12 warns falsely on "[" + std::string.
                std::string pair = "[";
                pair += jsonNumber(v.first);
                pair += ", ";
                pair += jsonNumber(v.second);
                pair += ']';
                return pair;
            }
        },
        value);
}

using Members = std::vector<std::pair<std::string_view, std::string>>;

std::string jsonObject(const Members& members) {
    std::string text = "{";
    for (const auto& [key, value] : members) {
        if (text.size() > 1) {
            text += ", ";
        }
        text += jsonString(key) + ": " + value;
    }
    return text + "}";
}

// The members of one row: absent values leave their key out, and a run of columns of one group
// becomes one nested object under the group's name.
template <typename Row> Members members(Columns<Row> columns, const Row& row) {
    Members result;
    std::string_view openGroup;
    Members group;
    const auto closeGroup = [&] {
        if (!openGroup.empty() && !group.empty()) {
            result.emplace_back(openGroup, jsonObject(group));
        }
        group.clear();
    };
    for (const ReportColumn<Row>& column : columns) {
        if (column.group != openGroup) {
            closeGroup();
            openGroup = column.group;
        }
        const ReportValue value = column.value(row);
        if (std::holds_alternative<Absent>(value)) {
            continue;
        }
        (openGroup.empty() ? result : group).emplace_back(column.jsonName, jsonValue(value));
    }
    closeGroup();
    return result;
}

std::string jsonArray(const std::vector<std::string>& items, std::string_view indent) {
    if (items.empty()) {
        return "[]";
    }
    std::string text = "[\n";
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += std::string(indent) + "  " + items[i] + (i + 1 < items.size() ? ",\n" : "\n");
    }
    return text + std::string(indent) + "]";
}

template <typename Row> std::string jsonRows(Columns<Row> columns, const std::vector<Row>& rows) {
    std::vector<std::string> items;
    items.reserve(rows.size());
    for (const Row& row : rows) {
        items.push_back(jsonObject(members(columns, row)));
    }
    return jsonArray(items, "  ");
}

// The longest array, one point a line, written without a string for every figure.
std::string jsonResponse(const std::vector<filter::ResponsePoint>& response) {
    constexpr std::size_t kLineLength = 160;
    std::string text = "[\n";
    text.reserve(kLineLength * (response.size() + 1));
    for (const filter::ResponsePoint& point : response) {
        text += "    {";
        bool first = true;
        for (const ResponseColumn& column : responseColumns()) {
            text += first ? "\"" : ", \"";
            first = false;
            text += column.name;
            text += "\": ";
            const std::optional<double> figure = column.value(point);
            if (figure && std::isfinite(*figure)) {
                appendShortestNumber(text, *figure);
            } else {
                text += "null";
            }
        }
        text += "},\n";
    }
    text.erase(text.size() - 2, 1); // the last point's comma
    return text + "  ]";
}

} // namespace

std::string jsonReport(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                       const filter::MonteCarlo* monteCarlo) {
    Members top = members(designFields(), ReportSubject{analysis, request});
    top.emplace_back("elements", jsonRows(elementColumns(analysis), elementRows(analysis)));
    top.emplace_back("response", jsonResponse(analysis.response));
    if (request.operatingMHz) {
        top.emplace_back("harmonics", jsonRows(harmonicColumns(), analysis.harmonics));
    }
    if (request.powerW) {
        top.emplace_back("ratings", jsonRows(ratingColumns(), analysis.ratings));
        if (!analysis.pairRatings.empty()) {
            top.emplace_back("pair_ratings", jsonRows(ratingColumns(), analysis.pairRatings));
        }
    }
    if (analysis.wound) {
        for (auto& member : members(coreFields(), *analysis.wound)) {
            top.push_back(std::move(member));
        }
        top.emplace_back("windings", jsonRows(windingColumns(), analysis.wound->inductors));
    }
    if (monteCarlo != nullptr) {
        Members run = members(monteCarloFields(), *monteCarlo);
        if (monteCarlo->yield) {
            run.emplace_back("limits", jsonRows(limitColumns(), monteCarlo->limitYields));
        }
        run.emplace_back("spread", jsonRows(spreadColumns(), spreadRows(*monteCarlo)));
        run.emplace_back("band", jsonRows(bandColumns(), bandRows(*monteCarlo)));
        run.emplace_back("sensitivities",
                         jsonRows(sensitivityColumns(), monteCarlo->sensitivities));
        top.emplace_back("monte_carlo", jsonObject(run));
    }

    std::string text = "{\n";
    for (std::size_t i = 0; i < top.size(); ++i) {
        text += "  " + jsonString(top[i].first) + ": " + top[i].second +
                (i + 1 < top.size() ? ",\n" : "\n");
    }
    return text + "}\n";
}

} // namespace formats
