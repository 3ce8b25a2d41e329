// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/analysis.hpp"
#include "response/table_text.hpp"

#include <QString>

namespace response {

// matchWarningText for the window: why the analysed ladder will not serve at the request's
// operating frequency (kWarnedReturnLossDb); empty when it serves, or without an operating
// frequency.
QString matchWarning(const filter::Analysis& analysis, const filter::AnalysisRequest& request);

} // namespace response
