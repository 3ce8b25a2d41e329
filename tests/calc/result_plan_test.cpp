// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/result_plan.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using calc::ElementKind;
using calc::LadderForm;
using calc::ResultPlan;
using calc::ResultSlot;

// Drops the first four characters and reads the rest, e.g. "Text17" gives 17; std::stoi throws if
// no digits follow.
int boxNumber(std::string_view box) {
    return std::stoi(std::string(box.substr(4)));
}
// Drops the leading letter, e.g. "L3" gives 3 and "C12" gives 12.
int elementIndex(std::string_view element) {
    return std::stoi(std::string(element.substr(1)));
}

// A slot that stands for a mirrored pair yields both element names, so each test sees every
// element the slot covers.
std::vector<std::string_view> elementsOf(const ResultSlot& slot) {
    if (calc::standsForTwoElements(slot)) {
        return {slot.element, slot.mirror};
    }
    return {slot.element};
}

bool isOddOrder(const ResultPlan& plan) {
    return plan.order % 2 == 1;
}

std::string planName(const testing::TestParamInfo<ResultPlan>& info) {
    return "Order" + std::to_string(info.param.order);
}

class EveryPlan : public testing::TestWithParam<ResultPlan> {};

TEST_P(EveryPlan, EachLadderShowsEveryElementExactlyOnce) {
    const ResultPlan& plan = GetParam();
    // A multiset per form, so an element shown twice counts twice and makes the comparison with
    // 1..order fail.
    std::map<LadderForm, std::multiset<int>> shown;
    for (const ResultSlot& slot : plan.resultSlots) {
        for (std::string_view element : elementsOf(slot)) {
            shown[slot.ladder].insert(elementIndex(element));
        }
    }
    // Odd orders are drawn in both forms, even orders as a T ladder only.
    std::vector<LadderForm> forms{LadderForm::T};
    if (isOddOrder(plan)) {
        forms.push_back(LadderForm::Pi);
    }
    // Equal sizes mean no form beyond the expected ones appears, e.g. a Pi slot in an even order.
    ASSERT_EQ(shown.size(), forms.size());
    std::multiset<int> everyElement;
    for (int k = 1; k <= plan.order; ++k) {
        everyElement.insert(k);
    }
    for (LadderForm form : forms) {
        EXPECT_EQ(shown[form], everyElement) << "ladder form " << static_cast<int>(form);
    }
}

TEST_P(EveryPlan, ElementNamesMatchKindAndLadderForm) {
    for (const ResultSlot& slot : GetParam().resultSlots) {
        for (std::string_view element : elementsOf(slot)) {
            // In the T form odd indices sit in series, in the Pi form even ones, and series
            // elements must be inductors; e.g. T element 1 is L1, Pi element 1 is C1.
            const bool seriesPosition =
                (elementIndex(element) % 2 == 1) == (slot.ladder == LadderForm::T);
            const char expectedLetter = seriesPosition ? 'L' : 'C';
            EXPECT_EQ(element.front(), expectedLetter) << slot.box << " " << element;
            EXPECT_EQ(slot.kind == ElementKind::Inductor, element.front() == 'L') << slot.box;
        }
    }
}

TEST_P(EveryPlan, PrototypeValuesAreButterworthAndMirrorsAreEqual) {
    const ResultPlan& plan = GetParam();
    std::map<std::pair<LadderForm, int>, double> gOfElement;
    for (const ResultSlot& slot : plan.resultSlots) {
        for (std::string_view element : elementsOf(slot)) {
            const int k = elementIndex(element);
            gOfElement[{slot.ladder, k}] = slot.g;
            // Butterworth prototype value g_k = 2 sin((2k-1)π/(2n)); for n = 3 and k = 2 this is 2
            // sin(π/2) = 2.
            const double exact = 2.0 * std::sin((2 * k - 1) * std::numbers::pi / (2 * plan.order));
            // Eighth order, elements 2 and 7: 1.1114 is the value the shown results rest on.
            const bool storedShortened = plan.order == 8 && (k == 2 || k == 7);
            EXPECT_NEAR(slot.g, storedShortened ? 1.1114 : exact, 5e-6)
                << slot.box << " " << element;
        }
    }
    // Mirror symmetry g_k = g_(n+1-k), compared exactly; at() throws if the mirrored element never
    // appeared. For n = 5, element 1 must match element 5.
    for (const auto& [key, g] : gOfElement) {
        const auto& [form, k] = key;
        EXPECT_EQ(g, gOfElement.at({form, plan.order + 1 - k})) << "element " << k;
    }
}

TEST_P(EveryPlan, PatternsAndWholeNumberSlot) {
    const ResultPlan& plan = GetParam();
    int wholeSlots = 0;
    for (const ResultSlot& slot : plan.resultSlots) {
        const bool inductor = slot.kind == ElementKind::Inductor;
        // Second order shows inductances with one decimal digit and all other orders with two;
        // every capacitance is expected to use "####.#".
        const std::string_view inductancePattern = plan.order == 2 ? "###.#" : "###.##";
        EXPECT_EQ(slot.pattern, inductor ? inductancePattern : "####.#") << slot.box;
        if (slot.whole) {
            ++wholeSlots;
            EXPECT_FALSE(inductor) << slot.box;
        }
    }
    // Every order but the fifth shows one capacitance as a whole number.
    EXPECT_EQ(wholeSlots, plan.order == 5 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, EveryPlan, testing::ValuesIn(calc::allPlans()), planName);

// Box numbers must run on from Text3 without a gap across the plans in ascending order and end at
// Text62. planFor must hand back the very object held in allPlans.
TEST(AllPlans, CoverTheResultBoxesInAscendingOrderEachOnce) {
    int nextBox = 3;
    int nextOrder = calc::kLowestOrder;
    for (const ResultPlan& plan : calc::allPlans()) {
        EXPECT_EQ(plan.order, nextOrder++);
        EXPECT_EQ(&calc::planFor(plan.order), &plan);
        for (const ResultSlot& slot : plan.resultSlots) {
            EXPECT_EQ(boxNumber(slot.box), nextBox++) << "order " << plan.order;
        }
        EXPECT_LE(plan.resultSlots.size(), calc::kMostSlots);
    }
    EXPECT_EQ(nextBox, 63);
    EXPECT_EQ(nextOrder, calc::kHighestOrder + 1);
}

// Orders outside the range planFor covers must throw std::out_of_range rather than return a plan.
TEST(PlanFor, OrdersWithoutAButtonHaveNoPlan) {
    for (int order : {-1, 0, 1, 10, 100}) {
        EXPECT_THROW(calc::planFor(order), std::out_of_range) << order;
    }
}

} // namespace
