// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The measured files of the page's response views, as the desktop's measured panel shows them:
// Touchstone texts the page read from the device, each drawn beside its view's design in a colour
// of its own, compared with it and fitted. The module keeps each view's files (an order and a
// form, as the desktop keeps them per window), read once: a refresh then sends only the
// conditions, and a file's bytes cross into the module once rather than at every keystroke.

#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"
#include "filter/analysis.hpp"
#include "web/response_view.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace web {

// Reads `text`, the bytes of the file `name`, as a measured file of the view; on failure the
// desktop's refusal naming the file and the line, and the view's files stay as they were.
// Empty when it was read.
std::string openMeasured(int order, calc::LadderForm form, std::string_view name,
                         std::string_view text);

// 測定データを消す: the view's files all go.
void clearMeasured(int order, calc::LadderForm form);

// The curves of the files of the request's view, in the plot's sweep.
std::vector<MeasuredCurve> measuredCurves(const filter::AnalysisRequest& request);

// A measured curve between its points, as the desktop's plot and readout take it.
filter::ResponsePoint measuredPointAt(const std::vector<filter::ResponsePoint>& points,
                                      double frequencyMHz);

// The panel of the view: {"open", "openDescription", "clear", "dropHint", "files": [{"title",
// "colour", "comparison": {"headers", "rows"}, "verdict", "parts": {"headers", "rows"} | null} …]}.
std::string measuredPanelJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                              const ConditionTexts& conditions);

} // namespace web
