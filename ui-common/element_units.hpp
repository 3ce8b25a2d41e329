// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/result_plan.hpp"
#include "naming/form_names.hpp"
#include "ui-common/qt_text.hpp"

#include <QString>

namespace ui {

// The unit a result is shown in: inductances in µH, capacitances in pF.
inline QString elementUnit(calc::ElementKind kind) {
    return toQString(naming::elementUnit(kind));
}

} // namespace ui
