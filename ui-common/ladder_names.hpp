// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/result_plan.hpp"
#include "naming/form_names.hpp"
#include "ui-common/qt_text.hpp"

#include <QString>
#include <vector>

namespace ui {

// "T形" or "π形", as the window's captions write the two ladder forms.
inline QString ladderFormName(calc::LadderForm form) {
    return toQString(naming::ladderFormName(form));
}

// The forms whose values an order's boxes show, in the order they first appear in its plan.
inline std::vector<calc::LadderForm> orderForms(int order) {
    return naming::orderForms(order);
}

} // namespace ui
