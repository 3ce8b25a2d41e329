// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The page's design files and build sheet, as the desktop's response window gives them: 設計を
// 保存… downloads the bytes the desktop writes for the same view, 設計を開く… reads one into what
// the page types and sets, and 印刷… prints the view as the build sheet with these texts.

#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"
#include "web/response_view.hpp"

#include <string>
#include <string_view>

namespace web {

// {"file", "type", "text"} or {"error"}: the design file of the view. The inputs are the form's
// texts as typed when they read to the view's inputs, else the view's inputs as numbers. A band's
// ladder (a given design) is refused, as the desktop refuses it: a file stands for the
// calculator's inputs and order.
std::string designSaveJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                           const ConditionTexts& conditions, std::string_view frequencyText,
                           std::string_view resistanceText, std::string_view note);

// {"frequency", "resistance", "order", "form": "t"|"pi", "conditions": {box id: …}, "note"} for
// the page to type, compute and set; or {"error"}: the desktop's refusal naming the file, its
// field and line, or the conditions the file holds that the view has no box for yet.
std::string designOpenJson(std::string_view name, std::string_view text);

// The build sheet's texts: {"name", "title", "date", "inputs", "conditions", "ladder": [{"name",
// "value", "series", "kind": "inductor"|"capacitor"} …], "note", "footer"}; "null" while nothing
// is computed. The date is today's on this device, as the desktop's (ISO 8601).
std::string sheetJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                      const ConditionTexts& conditions, std::string_view note);

// The captions of the row of the design file and the build sheet.
std::string designRowJson();

} // namespace web
