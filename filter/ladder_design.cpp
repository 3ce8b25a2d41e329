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

bool isPositiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

void requireDesignRanges(double cutoffMHz, double resistance) {
    requireInRange(Input::CutoffMHz, cutoffMHz, "the cutoff frequency");
    requireInRange(Input::ResistanceOhm, resistance, "the resistance");
}

// Within the ranges every value is a normal double; the check stays as the guarantee.
void requireNormal(double value, const std::string& name) {
    if (!std::isnormal(value)) {
        throw std::invalid_argument(name + " has no finite non-zero value at this frequency and "
                                           "resistance");
    }
}

std::string elementName(ElementKind kind, int arm) {
    return std::string(1, kind == ElementKind::Inductor ? 'L' : 'C') + std::to_string(arm);
}

Placement placementOf(ArmPlacement placement) {
    return placement == ArmPlacement::Series ? Placement::Series : Placement::Shunt;
}

// What scalePrototype accepts; see its declaration.
void requireScalablePrototype(const Prototype& prototype) {
    const auto arms = static_cast<int>(prototype.arms.size());
    if (arms < kPrototypeLimits.lowestOrder || arms > kPrototypeLimits.highestOrder ||
        arms % 2 == 0) {
        throw std::invalid_argument("a prototype has an odd number of arms from " +
                                    std::to_string(kPrototypeLimits.lowestOrder) + " to " +
                                    std::to_string(kPrototypeLimits.highestOrder) + ", not " +
                                    std::to_string(arms));
    }
    std::size_t traps = 0;
    for (std::size_t k = 0; k < prototype.arms.size(); ++k) {
        const PrototypeArm& arm = prototype.arms[k];
        const std::string where = "prototype arm " + std::to_string(k + 1);
        if (k > 0 && arm.placement == prototype.arms[k - 1].placement) {
            throw std::invalid_argument(where + " has the placement of the arm before it");
        }
        if (!isPositiveFinite(arm.primary)) {
            throw std::invalid_argument(where + ": the element value must be positive");
        }
        if (!(std::isfinite(arm.trap) && arm.trap >= 0)) {
            throw std::invalid_argument(where + ": the trap value must be 0 (none) or positive");
        }
        traps += arm.trap > 0 ? 1 : 0;
    }
    if (traps != prototype.transmissionZeros.size()) {
        throw std::invalid_argument("the prototype has " + std::to_string(traps) + " traps but " +
                                    std::to_string(prototype.transmissionZeros.size()) +
                                    " finite transmission zeros");
    }
}

} // namespace

std::vector<LadderArm> ladderArms(const LadderDesign& ladder) {
    if (ladder.elements.empty()) {
        throw std::invalid_argument("a ladder has at least one element");
    }
    std::vector<LadderArm> arms;
    arms.reserve(ladder.elements.size());
    for (std::size_t k = 0; k < ladder.elements.size(); ++k) {
        const LadderElement& element = ladder.elements[k];
        const bool primary =
            (element.kind == ElementKind::Inductor) == (element.placement == Placement::Series);
        const auto index = static_cast<int>(arms.size());
        if (element.arm == index + 1) {
            // A new arm starts; a trap partner alone would be no low-pass ladder.
            arms.push_back({element.placement, k, std::nullopt});
            continue;
        }
        if (element.arm != index || index == 0) {
            throw std::invalid_argument(element.name + ": arm " + std::to_string(element.arm) +
                                        " does not follow arm " + std::to_string(index));
        }
        LadderArm& arm = arms.back();
        const LadderElement& first = ladder.elements[arm.primary];
        if (arm.trap || element.placement != arm.placement || element.kind == first.kind) {
            throw std::invalid_argument(element.name + ": an arm holds one element, or an "
                                                       "inductor and a capacitor of one placement");
        }
        arm.trap = k;
        if (primary) {
            std::swap(arm.primary, *arm.trap);
        }
    }
    for (const LadderArm& arm : arms) {
        const LadderElement& primary = ladder.elements[arm.primary];
        if ((primary.kind == ElementKind::Inductor) != (primary.placement == Placement::Series)) {
            throw std::invalid_argument(primary.name +
                                        ": a low-pass ladder's series arms hold an inductor, its "
                                        "shunt arms a capacitor");
        }
    }
    return arms;
}

std::vector<double> trapResonancesMHz(const LadderDesign& ladder) {
    std::vector<double> resonances;
    for (const LadderArm& arm : ladderArms(ladder)) {
        if (arm.trap) {
            const double product =
                ladder.elements[arm.primary].value * ladder.elements[*arm.trap].value;
            resonances.push_back(1e-6 / (2.0 * std::numbers::pi * std::sqrt(product)));
        }
    }
    return resonances;
}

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
    requireDesignRanges(cutoffMHz, resistance);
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
        requireNormal(value, "element " + std::to_string(k));
        std::string name{series ? 'L' : 'C', static_cast<char>('0' + k)};
        design.elements.push_back(
            {std::move(name), kind, series ? Placement::Series : Placement::Shunt, value, k});
    }
    return design;
}

LadderDesign scalePrototype(const Prototype& prototype, double cutoffMHz, double resistance) {
    requireScalablePrototype(prototype);
    requireDesignRanges(cutoffMHz, resistance);
    const int order = static_cast<int>(prototype.arms.size());
    const LadderForm form =
        prototype.arms.front().placement == ArmPlacement::Series ? LadderForm::T : LadderForm::Pi;
    LadderDesign design{order,
                        form,
                        cutoffMHz,
                        resistance,
                        Arithmetic::Exact,
                        {},
                        prototype.transmissionZeros.empty() ? Family::Chebyshev : Family::Elliptic};
    const double w = 2.0 * std::numbers::pi * cutoffMHz * 1e6;
    const auto add = [&](ElementKind kind, Placement placement, double g, int arm) {
        const double value =
            kind == ElementKind::Inductor ? g * resistance / w : g / (resistance * w);
        std::string name = elementName(kind, arm);
        requireNormal(value, name);
        design.elements.push_back({std::move(name), kind, placement, value, arm});
    };
    for (int arm = 1; arm <= order; ++arm) {
        const PrototypeArm& p = prototype.arms[static_cast<std::size_t>(arm - 1)];
        const Placement placement = placementOf(p.placement);
        const bool series = placement == Placement::Series;
        // The arm's inductor first: a series arm's primary, a shunt arm's trap.
        const double inductance = series ? p.primary : p.trap;
        const double capacitance = series ? p.trap : p.primary;
        if (inductance > 0) {
            add(ElementKind::Inductor, placement, inductance, arm);
        }
        if (capacitance > 0) {
            add(ElementKind::Capacitor, placement, capacitance, arm);
        }
    }
    return design;
}

} // namespace filter
