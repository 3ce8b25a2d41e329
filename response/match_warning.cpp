// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/match_warning.hpp"

namespace response {

QString matchWarning(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    // Converts the UTF-8 text of matchWarningText unchanged, so an empty text gives an empty
    // QString.
    return QString::fromStdString(matchWarningText(analysis, request));
}

} // namespace response
