// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The figures of a report, named once for both report formats: the CSV report (csv_report.hpp)
// and the JSON report (json_report.hpp) walk these tables, each writing the values its own way.

#include "filter/analysis.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace formats {

// One figure. Absent: the report has no such entry (no CSV row, no JSON key; an empty cell where
// a table row must keep its columns). Missing: the entry exists without a value (an empty CSV
// cell, JSON null). A pair is two numbers, as a capacitor built from two parts in parallel.
struct Absent {};
struct Missing {};
using NumberPair = std::pair<double, double>;
using ReportValue = std::variant<Absent, Missing, double, int, bool, std::string_view, NumberPair>;

// A figure the engine could not give (std::nullopt), or one that is not finite, is Missing: no
// report writes nan, inf or a stand-in number for it.
ReportValue figure(std::optional<double> value);

// A column of a report, or a row of its design section, for rows of type Row. `group` names the
// JSON object the value is nested in (empty: none); `csvName` is its CSV name, flat, and a pair
// takes two CSV columns, `csvName` and `csvSecondName`.
template <typename Row> struct ReportColumn {
    std::string_view group;
    std::string_view jsonName;
    std::string_view csvName;
    std::string_view csvSecondName;
    ReportValue (*value)(const Row&);
};

// Columns as the writers take them, whether a table of them or a selection; not deduced, so that
// the row type comes from the rows.
template <typename Row> using Columns = std::type_identity_t<std::span<const ReportColumn<Row>>>;

// What the design section is read from.
struct ReportSubject {
    const filter::Analysis& analysis;
    const filter::AnalysisRequest& request;
};

// One element of the design, with its part as built when the ladder was built.
struct ElementRow {
    const filter::LadderElement& element;
    const filter::BuiltPart* built; // null when nothing was built
};

// The design section: the family (absent for a Butterworth design), the design, its build and
// losses, the half-power frequency, the operating conditions and the passband match, in the order
// both reports write them.
std::span<const ReportColumn<ReportSubject>> designFields();

// The element columns of an analysis: name, arm (only for a Chebyshev or elliptic design), kind,
// placement and value always, the parts as built only when the analysis built the ladder.
std::vector<ReportColumn<ElementRow>> elementColumns(const filter::Analysis& analysis);

// The response point by point; a figure that cannot be given is nothing.
struct ResponseColumn {
    std::string_view name;
    std::optional<double> (*value)(const filter::ResponsePoint&);
};
std::span<const ResponseColumn> responseColumns();

std::span<const ReportColumn<filter::HarmonicAttenuation>> harmonicColumns();
std::span<const ReportColumn<filter::PartRating>> ratingColumns();

// The rows of the element table, in ladder order.
std::vector<ElementRow> elementRows(const filter::Analysis& analysis);

} // namespace formats
