// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calculation_run.hpp"
#include "calc/display_pattern.hpp"
#include "filter/ladder_design.hpp"
#include "tests/support/order_and_form.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using calc::ElementKind;
using calc::LadderForm;
using filter::Arithmetic;
using filter::designLadder;
using filter::LadderDesign;
using filter::Placement;

// What the window shows for one element at 100 MHz / 50 ohm: its box texts, read off the window.
struct ShownElement {
    const char* name;
    const char* pattern;
    bool whole;
    std::string text;
};

struct ShownLadder {
    const char* name;
    int order;
    LadderForm form;
    std::vector<ShownElement> elements; // source to load
};

// clang-format off
const ShownLadder kShownAt100MHz50Ohm[] = {
    {"Order2T", 2, LadderForm::T, {{"L1", "###.#", false, ".1"}, {"C2", "####.#", true, "45."}}},
    {"Order3T", 3, LadderForm::T,
     {{"L1", "###.##", false, ".08"}, {"C2", "####.#", false, "63.7"}, {"L3", "###.##", false, ".08"}}},
    {"Order3Pi", 3, LadderForm::Pi,
     {{"C1", "####.#", true, "32."}, {"L2", "###.##", false, ".16"}, {"C3", "####.#", true, "32."}}},
    {"Order8T", 8, LadderForm::T,
     {{"L1", "###.##", false, ".03"}, {"C2", "####.#", false, "35.4"}, {"L3", "###.##", false, ".13"},
      {"C4", "####.#", false, "62.5"}, {"L5", "###.##", false, ".16"}, {"C6", "####.#", false, "53."},
      {"L7", "###.##", false, ".09"}, {"C8", "####.#", true, "12."}}},
    {"Order9Pi", 9, LadderForm::Pi,
     {{"C1", "####.#", false, "11.1"}, {"L2", "###.##", false, ".08"}, {"C3", "####.#", false, "48.8"},
      {"L4", "###.##", false, ".15"}, {"C5", "####.#", true, "64."}, {"L6", "###.##", false, ".15"},
      {"C7", "####.#", false, "48.8"}, {"L8", "###.##", false, ".08"}, {"C9", "####.#", false, "11.1"}}},
};
// clang-format on

class WindowDesignAt100MHz50Ohm : public testing::TestWithParam<ShownLadder> {};

TEST_P(WindowDesignAt100MHz50Ohm, FormatsToTheTextsTheWindowShows) {
    const ShownLadder& shown = GetParam();
    const LadderDesign design = designLadder(shown.order, shown.form, 100, 50);

    ASSERT_EQ(design.elements.size(), shown.elements.size());
    for (std::size_t k = 0; k < shown.elements.size(); ++k) {
        const ShownElement& expected = shown.elements[k];
        const filter::LadderElement& element = design.elements[k];
        EXPECT_EQ(element.name, expected.name);
        // Henry to µH, farad to pF, as the boxes show them.
        const double displayed =
            element.kind == ElementKind::Inductor ? element.value * 1e6 : element.value * 1e12;
        const double value = expected.whole ? calc::wholeNumber(displayed) : displayed;
        EXPECT_EQ(calc::formatWithPattern(value, expected.pattern), expected.text) << element.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Ladders, WindowDesignAt100MHz50Ohm, testing::ValuesIn(kShownAt100MHz50Ohm),
                         [](const auto& row) { return std::string(row.param.name); });

using test_support::everyOrderAndForm;
using test_support::OrderAndForm;
using test_support::orderAndFormName;

class EveryDesign : public testing::TestWithParam<OrderAndForm> {};

// A T ladder begins with a series inductor, a Pi ladder with a shunt capacitor, and the two kinds
// alternate; names count positions from the source.
TEST_P(EveryDesign, AlternatesSeriesInductorsAndShuntCapacitorsFromTheSource) {
    const auto [order, form] = GetParam();
    for (const Arithmetic arithmetic : {Arithmetic::Window, Arithmetic::Exact}) {
        const LadderDesign design = designLadder(order, form, 14.2, 75, arithmetic);
        ASSERT_EQ(design.elements.size(), static_cast<std::size_t>(order));
        EXPECT_EQ(design.order, order);
        EXPECT_EQ(design.form, form);
        for (int k = 1; k <= order; ++k) {
            const filter::LadderElement& element = design.elements[static_cast<std::size_t>(k - 1)];
            const bool inductor = (k % 2 == 1) == (form == LadderForm::T);
            EXPECT_EQ(element.name, (inductor ? "L" : "C") + std::to_string(k));
            EXPECT_EQ(element.kind, inductor ? ElementKind::Inductor : ElementKind::Capacitor);
            EXPECT_EQ(element.placement, inductor ? Placement::Series : Placement::Shunt);
        }
    }
}

// The exact prototype against the classical table (Butterworth, equal terminations) to its five
// decimals, and the window's stored values against the same table.
TEST_P(EveryDesign, PrototypeValuesMatchTheClassicalTable) {
    const int order = GetParam().order;
    // clang-format off
    const std::vector<std::vector<double>> kClassical = {
        {1.41421, 1.41421},
        {1.00000, 2.00000, 1.00000},
        {0.76537, 1.84776, 1.84776, 0.76537},
        {0.61803, 1.61803, 2.00000, 1.61803, 0.61803},
        {0.51764, 1.41421, 1.93185, 1.93185, 1.41421, 0.51764},
        {0.44504, 1.24698, 1.80194, 2.00000, 1.80194, 1.24698, 0.44504},
        {0.39018, 1.11114, 1.66294, 1.96157, 1.96157, 1.66294, 1.11114, 0.39018},
        {0.34730, 1.00000, 1.53209, 1.87939, 2.00000, 1.87939, 1.53209, 1.00000, 0.34730},
    };
    // clang-format on
    const std::vector<double>& table = kClassical.at(static_cast<std::size_t>(order - 2));
    for (int k = 1; k <= order; ++k) {
        const double classical = table[static_cast<std::size_t>(k - 1)];
        EXPECT_NEAR(filter::prototypeValue(order, k, Arithmetic::Exact), classical, 5e-6) << k;
        // The eighth order's window stores 1.1114 for elements 2 and 7.
        const bool shortened = order == 8 && (k == 2 || k == 7);
        EXPECT_NEAR(filter::prototypeValue(order, k, Arithmetic::Window),
                    shortened ? 1.1114 : classical, 5e-6)
            << k;
    }
}

INSTANTIATE_TEST_SUITE_P(OrdersAndForms, EveryDesign, testing::ValuesIn(everyOrderAndForm()),
                         orderAndFormName);

// At 10/(2 pi) MHz the exact angular frequency is 10^7 rad/s, so with 1 ohm an element of g is
// g / 10 µH or g / 10 µF; with 50 ohm an inductor is 50 times larger, a capacitor 50 times
// smaller.
TEST(DesignLadder, ExactArithmeticScalesToHenryAndFarad) {
    const double f = 10.0 / (2.0 * std::numbers::pi);
    const LadderDesign oneOhm = designLadder(3, LadderForm::T, f, 1, Arithmetic::Exact);
    EXPECT_NEAR(oneOhm.elements[0].value, 1e-7, 1e-21);
    EXPECT_NEAR(oneOhm.elements[1].value, 2e-7, 1e-21);
    EXPECT_NEAR(oneOhm.elements[2].value, 1e-7, 1e-21);

    const LadderDesign fiftyOhm = designLadder(3, LadderForm::Pi, f, 50, Arithmetic::Exact);
    EXPECT_NEAR(fiftyOhm.elements[0].value, 1e-7 / 50, 1e-23);
    EXPECT_NEAR(fiftyOhm.elements[1].value, 2e-7 * 50, 1e-19);
    EXPECT_NEAR(fiftyOhm.elements[2].value, 1e-7 / 50, 1e-23);
}

struct RefusedDesign {
    const char* name;
    int order;
    double cutoffMHz;
    double resistance;
};

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// clang-format off
const RefusedDesign kRefused[] = {
    {"OrderOne",               1,  100,     50},
    {"OrderTen",               10, 100,     50},
    {"ZeroFrequency",          5,  0,       50},
    {"NegativeFrequency",      5,  -100,    50},
    {"InfiniteFrequency",      5,  kInfinity, 50},
    {"NaNFrequency",           5,  kNaN,    50},
    {"ZeroResistance",         5,  100,     0},
    {"NaNResistance",          5,  100,     kNaN},
    // omega overflows, so every value would be zero.
    {"FrequencyBeyondOmega",   5,  1e308,   50},
    // A capacitance beyond the double range.
    {"CapacitanceOverflows",   5,  1e-300,  1e-20},
    // Just outside the ranges of input_ranges.hpp: below the window's own limits, above 1 THz
    // and 1 Mohm.
    {"FrequencyBelowOne",      5,  0.99,    50},
    {"FrequencySubnormal",     5,  4.9e-324, 50},
    {"FrequencyAboveTerahertz", 5, 1.000001e6, 50},
    {"ResistanceBelowOne",     5,  100,     0.5},
    {"ResistanceAboveMegohm",  5,  100,     1.000001e6},
};
// clang-format on

class RefusedDesigns : public testing::TestWithParam<RefusedDesign> {};

TEST_P(RefusedDesigns, ThrowInvalidArgument) {
    const RefusedDesign& row = GetParam();
    for (const LadderForm form : {LadderForm::T, LadderForm::Pi}) {
        EXPECT_THROW(designLadder(row.order, form, row.cutoffMHz, row.resistance),
                     std::invalid_argument);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, RefusedDesigns, testing::ValuesIn(kRefused),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PrototypeValue, PositionsOutsideTheOrderAreRefused) {
    EXPECT_THROW(filter::prototypeValue(5, 0, Arithmetic::Window), std::invalid_argument);
    EXPECT_THROW(filter::prototypeValue(5, 6, Arithmetic::Exact), std::invalid_argument);
    EXPECT_THROW(filter::prototypeValue(1, 1, Arithmetic::Exact), std::invalid_argument);
}

} // namespace
