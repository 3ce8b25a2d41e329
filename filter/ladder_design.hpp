// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/result_plan.hpp"
#include "filter/prototype.hpp"

#include <cstddef>
#include <optional>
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

// The response a ladder was designed for. Butterworth ladders come from designLadder, Chebyshev
// and elliptic (Cauer, or prescribed zeros) ones from a prototype through scalePrototype.
enum class Family { Butterworth, Chebyshev, Elliptic };

// A ladder is a chain of arms from source to load, series and shunt in turn as the designs make
// them (the network does not need the turns). An arm holds one
// element, or two that make an LC trap:
//  - a series arm: its inductor alone, or the inductor with a capacitor in parallel (a parallel
//    LC, which blocks the line at its resonance);
//  - a shunt arm: its capacitor alone, or the capacitor with an inductor in series (a series LC
//    to ground, which shorts the line at its resonance).
// The rule for `elements`: arm by arm from the source, the elements of one arm next to each other
// and its inductor first; every element carries its arm's index (1 at the source) and placement,
// and is named, as the published tables of elliptic ladders name their elements (A. I. Zverev,
// "Handbook of Filter Synthesis", Wiley, 1967), by its kind letter and its arm's index. So
// element k of a Butterworth ladder is arm k alone (L1, C2, L3, … or C1, L2, C3, …), and
//   an elliptic T ladder reads  L1, L2, C2, L3, L4, C4, L5 …  (L2 in series with C2 to ground),
//   an elliptic Pi ladder reads C1, L2, C2, C3, L4, C4, C5 …  (C2 across L2 in the line).
struct LadderElement {
    std::string name; // "L1", "C2", …: kind letter and arm index
    ElementKind kind;
    Placement placement; // its arm's
    double value;        // henry or farad, at full precision (no display rounding)
    int arm;             // 1, 2, …: the arm it belongs to, counted from the source
};

// One ladder between equal source and load resistances, its elements as the rule above orders
// them. A T ladder starts with a series arm, a Pi ladder with a shunt arm.
struct LadderDesign {
    int order; // the number of arms
    LadderForm form;
    // The frequency it was designed for: the -3 dB point of a Butterworth ladder, the passband
    // (ripple) edge of a Chebyshev or elliptic one.
    double cutoffMHz;
    double resistance; // ohm, source and load
    Arithmetic arithmetic;
    std::vector<LadderElement> elements;
    Family family = Family::Butterworth;
};

// An arm of a ladder as indices into its elements: the primary element (a series arm's inductor,
// a shunt arm's capacitor) and, in a trap, its partner.
struct LadderArm {
    Placement placement;
    std::size_t primary;
    std::optional<std::size_t> trap;
};

// The arms of a ladder from the source. Throws std::invalid_argument for elements that break the
// rule above: no elements, arm indices that do not start at 1 and grow by one, an arm of more than
// two elements or of mixed placement, an arm without its primary element (a series capacitor or a
// shunt inductor alone: no low-pass ladder), or a trap of two elements of one kind. The order of
// an arm's two elements is not checked: the network is the same either way.
std::vector<LadderArm> ladderArms(const LadderDesign& ladder);

// The resonant frequency 1 / (2 pi sqrt(L C)) in MHz of each trap, in ladder order: the ladder's
// transmission zeros when it is lossless. Empty for a ladder without traps. Throws as ladderArms.
std::vector<double> trapResonancesMHz(const LadderDesign& ladder);

// The Butterworth low-pass ladder of `order` (2 … 9) in either form, for a cutoff frequency in MHz
// and a termination in ohm. A pure function. Throws std::invalid_argument for an order outside
// 2 … 9, or a frequency or resistance outside Input::CutoffMHz or Input::ResistanceOhm
// (input_ranges.hpp); within them every element value is a normal double.
LadderDesign designLadder(int order, LadderForm form, double cutoffMHz, double resistance,
                          Arithmetic arithmetic = Arithmetic::Window);

// The Chebyshev or elliptic ladder of a normalised prototype (1 ohm, ripple edge 1 rad/s), scaled
// to a ripple edge of `cutoffMHz` and a termination of `resistance` ohm in exact arithmetic
// (omega = 2 pi f): every inductance g R / omega, every capacitance g / (R omega). The form is
// that of the prototype's first arm; the family is elliptic when the prototype has traps,
// Chebyshev when it has none. Throws std::invalid_argument for a prototype whose arm count is not
// an odd order within kPrototypeLimits, whose arms are not series and shunt in turn, whose
// primary values are not positive and finite or trap values not finite and >= 0, whose traps
// and finite transmission zeros differ in number; and, as designLadder, for a frequency or
// resistance outside its range.
LadderDesign scalePrototype(const Prototype& prototype, double cutoffMHz, double resistance);

// The prototype value g_k (1 ohm, 1 rad/s) of element k (1 … order) under an arithmetic. Throws
// std::invalid_argument for an order outside 2 … 9 or a k outside 1 … order.
double prototypeValue(int order, int k, Arithmetic arithmetic);

// A value in henry or farad in the units the window shows: µH for an inductor, pF for a
// capacitor.
constexpr double inShownUnits(double value, ElementKind kind) {
    return value * (kind == ElementKind::Inductor ? 1e6 : 1e12);
}

} // namespace filter
