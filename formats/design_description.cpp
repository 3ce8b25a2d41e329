// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/design_description.hpp"

#include "formats/ladder_names.hpp"
#include "formats/number_output.hpp"

namespace formats {

std::string designDescription(const filter::Analysis& analysis,
                              const filter::AnalysisRequest& request) {
    const filter::LadderDesign& design = analysis.design;
    std::string text = std::string(familyTitle(design.family)) + " low-pass ladder, order " +
                       std::to_string(design.order) + ", " + std::string(formName(design.form)) +
                       " form, " + std::string(cutoffName(design.family)) + " " +
                       shortestNumber(design.cutoffMHz) + " MHz, " +
                       shortestNumber(design.resistance) + " ohm, " +
                       std::string(arithmeticName(design.arithmetic)) + " arithmetic";
    if (request.build.capacitorSeries) {
        text += ", built from " + std::string(filter::seriesName(*request.build.capacitorSeries));
    }
    return text;
}

} // namespace formats
