// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/result_plan.hpp"

#include <string>
#include <vector>

namespace filter {

// The engine speaks of the same element kinds and ladder forms as the window's result plans.
using calc::ElementKind;
using calc::LadderForm;

// Which numbers a design is scaled with.
enum class Arithmetic {
    // The window's own: omega = f / (1 / 6.28) and the stored prototype values of the result
    // plans, so a design agrees with the boxes digit for digit.
    Window,
    // omega = 2 pi f and g_k = 2 sin((2k - 1) pi / 2n).
    Exact,
};

// How an element sits in the ladder: in the line from source to load, or from the line to ground.
enum class Placement { Series, Shunt };

struct LadderElement {
    std::string name; // "L1", "C2", …: kind letter and position, counted from the source
    ElementKind kind;
    Placement placement;
    double value; // henry or farad, at full precision (no display rounding)
};

// One ladder between equal source and load resistances, elements in order from source to load.
// A T ladder starts with a series inductor, a Pi ladder with a shunt capacitor; in both, inductors
// are in series and capacitors are shunt.
struct LadderDesign {
    int order;
    LadderForm form;
    double cutoffMHz;  // the frequency it was designed for
    double resistance; // ohm, source and load
    Arithmetic arithmetic;
    std::vector<LadderElement> elements;
};

// The Butterworth low-pass ladder of `order` (2 … 9) in either form, for a cutoff frequency in MHz
// and a termination in ohm. A pure function. Throws std::invalid_argument for an order outside
// 2 … 9, or a frequency or resistance outside Input::CutoffMHz or Input::ResistanceOhm
// (input_ranges.hpp); within them every element value is a normal double.
LadderDesign designLadder(int order, LadderForm form, double cutoffMHz, double resistance,
                          Arithmetic arithmetic = Arithmetic::Window);

// The prototype value g_k (1 ohm, 1 rad/s) of element k (1 … order) under an arithmetic. Throws
// std::invalid_argument for an order outside 2 … 9 or a k outside 1 … order.
double prototypeValue(int order, int k, Arithmetic arithmetic);

// A value in henry or farad in the units the window shows: µH for an inductor, pF for a
// capacitor.
constexpr double inShownUnits(double value, ElementKind kind) {
    return value * (kind == ElementKind::Inductor ? 1e6 : 1e12);
}

} // namespace filter
