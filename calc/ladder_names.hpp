// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/ladder_design.hpp"

#include <string_view>

namespace calc {

// The names the exports and the command line write for a ladder's properties.

constexpr std::string_view formName(LadderForm form) {
    return form == LadderForm::T ? "T" : "Pi";
}

constexpr std::string_view kindName(ElementKind kind) {
    return kind == ElementKind::Inductor ? "inductor" : "capacitor";
}

constexpr std::string_view placementName(Placement placement) {
    return placement == Placement::Series ? "series" : "shunt";
}

constexpr std::string_view arithmeticName(Arithmetic arithmetic) {
    return arithmetic == Arithmetic::Window ? "window" : "exact";
}

} // namespace calc
