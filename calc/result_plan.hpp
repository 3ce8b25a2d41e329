// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string_view>

namespace calc {

enum class ElementKind { Inductor, Capacitor };

// A T ladder begins with a series inductor (L1, C2, …), a Pi ladder with a shunt capacitor (C1, L2,
// …).
enum class LadderForm { T, Pi };

// One displayed result: the box it is written to, the element(s) it stands for, and how it is
// computed and shown. `mirror` names the second element when one box stands for two.
struct ResultSlot {
    std::string_view box;
    LadderForm ladder;
    std::string_view element;
    std::string_view mirror;
    ElementKind kind;
    double g;
    std::string_view pattern;
    bool whole;
};

constexpr bool standsForTwoElements(const ResultSlot& slot) {
    return !slot.mirror.empty();
}

// The slots of one filter order, in ascending box number, which is also the order of writing.
struct ResultPlan {
    int order;
    std::span<const ResultSlot> resultSlots;
};

inline constexpr int kLowestOrder = 2;
inline constexpr int kHighestOrder = 9;
inline constexpr std::size_t kMostSlots = 16;

// The plan of one order from kLowestOrder to kHighestOrder; any other order is a programming error
// (there is no button for it) and throws std::out_of_range.
const ResultPlan& planFor(int order);

// Every plan, in ascending order.
std::span<const ResultPlan> allPlans();

} // namespace calc
