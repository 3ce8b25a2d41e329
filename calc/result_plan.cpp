// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/result_plan.hpp"

#include <array>
#include <stdexcept>
#include <string>

namespace calc {
namespace {

using enum ElementKind;
using enum LadderForm;

// Prototype values are stored decimal constants, not computed: the displayed digits depend on them.
// clang-format off
constexpr std::array<ResultSlot, 2> kOrder2{{
    {"Text3",  T,  "L1", "",   Inductor,  1.41421, "###.#",  false},
    {"Text4",  T,  "C2", "",   Capacitor, 1.41421, "####.#", true},
}};

// Odd orders list slots of both forms, T and Pi; a slot with a `mirror`, such as L1 with L3 here,
// writes one box for two elements, so four slots cover the six elements of the two order-3
// ladders.
constexpr std::array<ResultSlot, 4> kOrder3{{
    {"Text5",  T,  "L1", "L3", Inductor,  1,       "###.##", false},
    {"Text6",  Pi, "L2", "",   Inductor,  2,       "###.##", false},
    {"Text7",  T,  "C2", "",   Capacitor, 2,       "####.#", false},
    {"Text8",  Pi, "C1", "C3", Capacitor, 1,       "####.#", true},
}};

// Even orders, here and in the order-6 and order-8 plans, list only T slots, one box per element.
constexpr std::array<ResultSlot, 4> kOrder4{{
    {"Text9",  T,  "L1", "",   Inductor,  0.76537, "###.##", false},
    {"Text10", T,  "L3", "",   Inductor,  1.84776, "###.##", false},
    {"Text11", T,  "C2", "",   Capacitor, 1.84776, "####.#", false},
    {"Text12", T,  "C4", "",   Capacitor, 0.76537, "####.#", true},
}};

// Eight slots cover the ten elements of the T and Pi order-5 ladders: C2/C4 in the T ladder and
// L2/L4 in the Pi ladder each share one box.
constexpr std::array<ResultSlot, 8> kOrder5{{
    {"Text13", T,  "L1", "",   Inductor,  0.61803, "###.##", false},
    {"Text14", T,  "L3", "",   Inductor,  2,       "###.##", false},
    {"Text15", T,  "L5", "",   Inductor,  0.61803, "###.##", false},
    {"Text16", T,  "C2", "C4", Capacitor, 1.61803, "####.#", false},
    {"Text17", Pi, "L2", "L4", Inductor,  1.61803, "###.##", false},
    {"Text18", Pi, "C1", "",   Capacitor, 0.61803, "####.#", false},
    {"Text19", Pi, "C3", "",   Capacitor, 2,       "####.#", false},
    {"Text20", Pi, "C5", "",   Capacitor, 0.61803, "####.#", false},
}};

// Box numbers run on from the previous plan's last one, Text3 through Text62 with no gap or
// repeat, so each box belongs to exactly one slot across all plans.
constexpr std::array<ResultSlot, 6> kOrder6{{
    {"Text21", T,  "L1", "",   Inductor,  0.51764, "###.##", false},
    {"Text22", T,  "L3", "",   Inductor,  1.93185, "###.##", false},
    {"Text23", T,  "L5", "",   Inductor,  1.41421, "###.##", false},
    {"Text24", T,  "C2", "",   Capacitor, 1.41421, "####.#", false},
    {"Text25", T,  "C4", "",   Capacitor, 1.93185, "####.#", false},
    {"Text26", T,  "C6", "",   Capacitor, 0.51764, "####.#", true},
}};

// Twelve slots cover the fourteen order-7 elements: L3/L5 in the T ladder and C3/C5 in the Pi
// ladder each share a box.
constexpr std::array<ResultSlot, 12> kOrder7{{
    {"Text27", T,  "L1", "",   Inductor,  0.44504, "###.##", false},
    {"Text28", T,  "L3", "L5", Inductor,  1.80194, "###.##", false},
    {"Text29", T,  "L7", "",   Inductor,  0.44504, "###.##", false},
    {"Text30", Pi, "L2", "",   Inductor,  1.24698, "###.##", false},
    {"Text31", Pi, "L4", "",   Inductor,  2,       "###.##", false},
    {"Text32", Pi, "L6", "",   Inductor,  1.24698, "###.##", false},
    {"Text33", T,  "C2", "",   Capacitor, 1.24698, "####.#", false},
    {"Text34", T,  "C4", "",   Capacitor, 2,       "####.#", false},
    {"Text35", T,  "C6", "",   Capacitor, 1.24698, "####.#", false},
    {"Text36", Pi, "C1", "",   Capacitor, 0.44504, "####.#", false},
    {"Text37", Pi, "C3", "C5", Capacitor, 1.80194, "####.#", true},
    {"Text38", Pi, "C7", "",   Capacitor, 0.44504, "####.#", false},
}};

// 1.1114 (not 1.11114) for elements 2 and 7 is the stored value the displayed results rest on.
constexpr std::array<ResultSlot, 8> kOrder8{{
    {"Text39", T,  "L1", "",   Inductor,  0.39018, "###.##", false},
    {"Text40", T,  "L3", "",   Inductor,  1.66294, "###.##", false},
    {"Text41", T,  "L5", "",   Inductor,  1.96157, "###.##", false},
    {"Text42", T,  "L7", "",   Inductor,  1.1114,  "###.##", false},
    {"Text43", T,  "C2", "",   Capacitor, 1.1114,  "####.#", false},
    {"Text44", T,  "C4", "",   Capacitor, 1.96157, "####.#", false},
    {"Text45", T,  "C6", "",   Capacitor, 1.66294, "####.#", false},
    {"Text46", T,  "C8", "",   Capacitor, 0.39018, "####.#", true},
}};

// With sixteen slots this is the largest plan, the size kMostSlots names; C4/C6 in the T ladder
// and L4/L6 in the Pi ladder share boxes.
constexpr std::array<ResultSlot, 16> kOrder9{{
    {"Text47", T,  "L1", "",   Inductor,  0.3473,  "###.##", false},
    {"Text48", T,  "L3", "",   Inductor,  1.53209, "###.##", false},
    {"Text49", T,  "L5", "",   Inductor,  2,       "###.##", false},
    {"Text50", T,  "L7", "",   Inductor,  1.53209, "###.##", false},
    {"Text51", T,  "L9", "",   Inductor,  0.3473,  "###.##", false},
    {"Text52", Pi, "L2", "",   Inductor,  1,       "###.##", false},
    {"Text53", Pi, "L4", "L6", Inductor,  1.87939, "###.##", false},
    {"Text54", Pi, "L8", "",   Inductor,  1,       "###.##", false},
    {"Text55", T,  "C2", "",   Capacitor, 1,       "####.#", false},
    {"Text56", T,  "C4", "C6", Capacitor, 1.87939, "####.#", false},
    {"Text57", T,  "C8", "",   Capacitor, 1,       "####.#", false},
    {"Text58", Pi, "C1", "",   Capacitor, 0.3473,  "####.#", false},
    {"Text59", Pi, "C3", "",   Capacitor, 1.53209, "####.#", false},
    {"Text60", Pi, "C5", "",   Capacitor, 2,       "####.#", true},
    {"Text61", Pi, "C7", "",   Capacitor, 1.53209, "####.#", false},
    {"Text62", Pi, "C9", "",   Capacitor, 0.3473,  "####.#", false},
}};

// Listed by ascending order with no gaps, because planFor finds a plan by its position (order
// minus kLowestOrder), not by its `order` field; the eight entries span kLowestOrder to
// kHighestOrder.
constexpr std::array<ResultPlan, 8> kPlans{{
    {2, kOrder2}, {3, kOrder3}, {4, kOrder4}, {5, kOrder5},
    {6, kOrder6}, {7, kOrder7}, {8, kOrder8}, {9, kOrder9},
}};
// clang-format on

} // namespace

const ResultPlan& planFor(int order) {
    // Checked before indexing, since an order outside 2 to 9 would index beyond kPlans.
    if (order < kLowestOrder || order > kHighestOrder) {
        throw std::out_of_range("no filter order " + std::to_string(order));
    }
    // Example: order 5 gives index 3, the fourth entry, which is kOrder5.
    return kPlans[static_cast<std::size_t>(order - kLowestOrder)];
}

std::span<const ResultPlan> allPlans() {
    // The span views the static array, so it stays valid for the whole run.
    return kPlans;
}

} // namespace calc
