// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/result_plan.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace naming {

// "T形" or "π形", as the window's captions write the two ladder forms.
std::string_view ladderFormName(calc::LadderForm form);

// The unit a result is shown in: inductances in µH, capacitances in pF.
std::string_view elementUnit(calc::ElementKind kind);

// The forms whose values an order's boxes show, in the order they first appear in its plan.
std::vector<calc::LadderForm> orderForms(int order);

// The name of one result box, e.g. "5次 T形 L1 インダクタンス (µH)"; a box that stands for two
// mirrored elements names both ("3次 T形 L1とL3 …").
std::string resultBoxAccessibleName(int order, const calc::ResultSlot& slot);

// What a screen reader is told about one box or button of the form.
struct ControlNames {
    std::string_view control; // "Text1", "Command5" …
    std::string name;
    std::string description;
};

// The form's own accessible name: the program's title.
std::string_view formAccessibleName();

// Every input box, button and result box: the input boxes, the quit button, the compute buttons,
// then the result boxes order by order.
std::vector<ControlNames> formControlNames();

// Whether a box of that name shows a result ("Text3" … "Text62").
bool holdsResult(std::string_view box);

// A result box's whole text with its unit, e.g. "1966.4 pF", for a text too wide for its box;
// empty for an empty text or a box that holds no result.
std::string resultToolTip(std::string_view box, std::string_view text);

} // namespace naming
