// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/ladder_design.hpp"

#include <string_view>

namespace formats {

// The names the exports and the command line write for a ladder's properties.

constexpr std::string_view formName(filter::LadderForm form) {
    return form == filter::LadderForm::T ? "T" : "Pi";
}

constexpr std::string_view kindName(filter::ElementKind kind) {
    return kind == filter::ElementKind::Inductor ? "inductor" : "capacitor";
}

constexpr std::string_view placementName(filter::Placement placement) {
    return placement == filter::Placement::Series ? "series" : "shunt";
}

// As the reports write it: "butterworth", "chebyshev", "elliptic".
constexpr std::string_view familyName(filter::Family family) {
    switch (family) {
    case filter::Family::Chebyshev:
        return "chebyshev";
    case filter::Family::Elliptic:
        return "elliptic";
    case filter::Family::Butterworth:
        break;
    }
    return "butterworth";
}

// As a sentence starts with it: "Butterworth", "Chebyshev", "Elliptic".
constexpr std::string_view familyTitle(filter::Family family) {
    switch (family) {
    case filter::Family::Chebyshev:
        return "Chebyshev";
    case filter::Family::Elliptic:
        return "Elliptic";
    case filter::Family::Butterworth:
        break;
    }
    return "Butterworth";
}

// What a design's cutoffMHz is: the -3 dB point of a Butterworth ladder, the passband (ripple)
// edge of the others.
constexpr std::string_view cutoffName(filter::Family family) {
    return family == filter::Family::Butterworth ? "cutoff" : "passband edge";
}

constexpr std::string_view arithmeticName(filter::Arithmetic arithmetic) {
    return arithmetic == filter::Arithmetic::Window ? "window" : "exact";
}

} // namespace formats
