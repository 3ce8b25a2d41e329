// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Measured Touchstone files beside a design, for the command line's reports: each file read,
// renormalised to the design's resistance when it was measured in another, compared and fitted
// (filter/measured_fit.hpp), then written as a section of the table, the JSON and the CSV.

#include "filter/measured_fit.hpp"
#include "formats/touchstone_reader.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace formats {

struct MeasuredResult {
    std::string file; // as given
    int ports = 2;
    std::size_t points = 0;
    double referenceOhm = 50;                  // the design's, in which the figures are
    std::optional<double> renormalisedFromOhm; // the file's, when it differed
    filter::MeasuredComparison comparison;
    filter::MeasuredFit fit;
};

// The S parameters of a file as the fit takes them, frequencies in MHz.
filter::Measurement measurementOf(const TouchstoneData& data);

// Reads, renormalises, compares and fits one file; or the reader's error in English, naming the
// file and the line: "lpf.s2p: line 12: \"0.5x\" is not a number".
std::variant<MeasuredResult, std::string> measureFile(const std::filesystem::path& path,
                                                      const filter::Analysis& analysis,
                                                      const filter::AnalysisRequest& request);

// The verdict of a fit in English: "trusted", "not trusted: ...".
std::string fitVerdictText(const filter::MeasuredFit& fit);

// A wound inductor's deviation in turns: "about one turn too many on T-50-2", "about 2 turns too
// few on T-68-6"; empty when the part is no winding or less than half a turn off.
std::string turnsHint(const filter::FittedPart& part);

// The sections the reports append: the terminal table's, the JSON member "measured" (an array,
// one object per file, without the leading comma) and the CSV sections "# measured" and
// "# measured_fit".
std::string measuredTable(const std::vector<MeasuredResult>& results,
                          const filter::Analysis& analysis);
std::string measuredJson(const std::vector<MeasuredResult>& results);
std::string measuredCsv(const std::vector<MeasuredResult>& results);

} // namespace formats
