// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/ladder_design.hpp"

#include "calc/calculation_run.hpp"
#include "filter/input_ranges.hpp"

#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace filter {
namespace {

static_assert(calc::kHighestOrder <= 9, "element names carry a one-digit position");

constexpr double kSiPerMicrohenry = 1e-6;
constexpr double kSiPerPicofarad = 1e-12;

void requireOrder(int order) {
    if (order < calc::kLowestOrder || order > calc::kHighestOrder) {
        throw std::invalid_argument("no filter order " + std::to_string(order));
    }
}

// The position k of an element name such as "L3" or "C12".
int positionOf(std::string_view element) {
    int k = 0;
    std::from_chars(element.data() + 1, element.data() + element.size(), k);
    return k;
}

// The window's stored g_k. The T slots of every order name each position once (a box that stands
// for two elements names the second as its mirror), and element k of either form takes g_k.
double storedPrototypeValue(int order, int k) {
    for (const calc::ResultSlot& slot : calc::planFor(order).resultSlots) {
        if (slot.ladder != LadderForm::T) {
            continue;
        }
        if (positionOf(slot.element) == k ||
            (calc::standsForTwoElements(slot) && positionOf(slot.mirror) == k)) {
            return slot.g;
        }
    }
    throw std::logic_error("the plan of order " + std::to_string(order) + " has no element " +
                           std::to_string(k));
}

double exactPrototypeValue(int order, int k) {
    return 2.0 * std::sin((2.0 * k - 1.0) * std::numbers::pi / (2.0 * order));
}

// Angular frequency in 10^6 rad/s for a frequency in MHz.
double angularFrequency(double frequencyMHz, Arithmetic arithmetic) {
    return arithmetic == Arithmetic::Window ? calc::omega(frequencyMHz)
                                            : 2.0 * std::numbers::pi * frequencyMHz;
}

// A T ladder puts its odd positions in series (inductors), a Pi ladder its even ones.
bool inSeries(LadderForm form, int k) {
    return (k % 2 == 1) == (form == LadderForm::T);
}

} // namespace

double prototypeValue(int order, int k, Arithmetic arithmetic) {
    requireOrder(order);
    if (k < 1 || k > order) {
        throw std::invalid_argument("no element " + std::to_string(k) + " in order " +
                                    std::to_string(order));
    }
    return arithmetic == Arithmetic::Window ? storedPrototypeValue(order, k)
                                            : exactPrototypeValue(order, k);
}

LadderDesign designLadder(int order, LadderForm form, double cutoffMHz, double resistance,
                          Arithmetic arithmetic) {
    requireOrder(order);
    requireInRange(Input::CutoffMHz, cutoffMHz, "the cutoff frequency");
    requireInRange(Input::ResistanceOhm, resistance, "the resistance");
    LadderDesign design{order, form, cutoffMHz, resistance, arithmetic, {}};
    design.elements.reserve(static_cast<std::size_t>(order));
    const double w = angularFrequency(cutoffMHz, arithmetic);
    for (int k = 1; k <= order; ++k) {
        const bool series = inSeries(form, k);
        const ElementKind kind = series ? ElementKind::Inductor : ElementKind::Capacitor;
        const double g = prototypeValue(order, k, arithmetic);
        const double scaled = calc::scaledPrototype(kind, g, resistance, w);
        const double value =
            scaled * (kind == ElementKind::Inductor ? kSiPerMicrohenry : kSiPerPicofarad);
        // Within the ranges every value is a normal double; the check stays as the guarantee.
        if (!std::isnormal(value)) {
            throw std::invalid_argument("element " + std::to_string(k) +
                                        " has no finite non-zero value at this frequency and "
                                        "resistance");
        }
        std::string name{series ? 'L' : 'C', static_cast<char>('0' + k)};
        design.elements.push_back(
            {std::move(name), kind, series ? Placement::Series : Placement::Shunt, value});
    }
    return design;
}

} // namespace filter
