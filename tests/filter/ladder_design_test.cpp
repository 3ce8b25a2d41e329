// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calculation_run.hpp"
#include "calc/display_pattern.hpp"
#include "filter/ladder_design.hpp"
#include "tests/support/order_and_form.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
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
    // When set, the displayed value goes through calc::wholeNumber before formatting; each such
    // row in the table expects a text ending in a bare point, such as "45." or "32.".
    bool whole;
    // The exact string calc::formatWithPattern must return; the expected texts carry no zero
    // before the point, as ".08" for 0.0796 µH.
    std::string text;
};

struct ShownLadder {
    const char* name;
    int order;
    LadderForm form;
    // Compared index by index with the design's elements, so the order here must be the order the
    // design lists them.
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
    // No arithmetic is passed, so the designer's default applies, and these texts pin down what
    // that default shows.
    const LadderDesign design = designLadder(shown.order, shown.form, 100, 50);

    // Stops the test before the loop below could index past the end of either vector when the
    // counts differ.
    ASSERT_EQ(design.elements.size(), shown.elements.size());
    for (std::size_t k = 0; k < shown.elements.size(); ++k) {
        const ShownElement& expected = shown.elements[k];
        const filter::LadderElement& element = design.elements[k];
        EXPECT_EQ(element.name, expected.name);
        // Henry to µH, farad to pF, as the boxes show them.
        const double displayed =
            element.kind == ElementKind::Inductor ? element.value * 1e6 : element.value * 1e12;
        const double value = expected.whole ? calc::wholeNumber(displayed) : displayed;
        // Worked example for Order3T: omega is 2π·1e8, so L1 = 1·50/omega ≈ 7.96e-8 H, shown as
        // 0.0796 µH and formatted ".08"; C2 = 2/(50·omega) ≈ 6.366e-11 F, shown as 63.66 pF and
        // formatted "63.7".
        EXPECT_EQ(calc::formatWithPattern(value, expected.pattern), expected.text) << element.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Ladders, WindowDesignAt100MHz50Ohm, testing::ValuesIn(kShownAt100MHz50Ohm),
                         [](const auto& row) { return std::string(row.param.name); });

using test_support::everyOrderAndForm;
using test_support::OrderAndForm;
using test_support::orderAndFormName;

// Parameterised over every order and form from test_support::everyOrderAndForm, and shared by the
// layout test and the prototype-table test below.
class EveryDesign : public testing::TestWithParam<OrderAndForm> {};

// A T ladder begins with a series inductor, a Pi ladder with a shunt capacitor, and the two kinds
// alternate; names count positions from the source.
TEST_P(EveryDesign, AlternatesSeriesInductorsAndShuntCapacitorsFromTheSource) {
    const auto [order, form] = GetParam();
    // Both arithmetics must give the same layout; only their values may differ, and those are not
    // checked here.
    for (const Arithmetic arithmetic : {Arithmetic::Window, Arithmetic::Exact}) {
        // The cutoff of 14.2 MHz and the 75 ohm termination only need to be accepted, since this
        // test reads names, kinds and placements, not values.
        const LadderDesign design = designLadder(order, form, 14.2, 75, arithmetic);
        ASSERT_EQ(design.elements.size(), static_cast<std::size_t>(order));
        EXPECT_EQ(design.order, order);
        EXPECT_EQ(design.form, form);
        for (int k = 1; k <= order; ++k) {
            const filter::LadderElement& element = design.elements[static_cast<std::size_t>(k - 1)];
            // An odd position holds an inductor exactly in a T ladder: T with k = 1 gives true ==
            // true, so L1; Pi with k = 1 gives true == false, so C1; Pi with k = 2 gives false ==
            // false, so L2.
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
    // Only the order is read, because a prototype value does not depend on the form; each order
    // therefore runs this check once per form.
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
    // Rows are indexed by order - 2, so orders 2 to 9 map to the eight rows, and .at throws for
    // any order outside them instead of reading past the table.
    for (int k = 1; k <= order; ++k) {
        const double classical = table[static_cast<std::size_t>(k - 1)];
        // A tolerance of 5e-6 is half a unit in the fifth decimal, the precision of the table.
        EXPECT_NEAR(filter::prototypeValue(order, k, Arithmetic::Exact), classical, 5e-6) << k;
        // The eighth order's window stores 1.1114 for elements 2 and 7.
        const bool shortened = order == 8 && (k == 2 || k == 7);
        // The window's stored values match the table to the same tolerance, except the two
        // eighth-order entries, which are held to the shorter 1.1114.
        EXPECT_NEAR(filter::prototypeValue(order, k, Arithmetic::Window),
                    shortened ? 1.1114 : classical, 5e-6)
            << k;
    }
}

// orderAndFormName turns each parameter into a test name.
INSTANTIATE_TEST_SUITE_P(OrdersAndForms, EveryDesign, testing::ValuesIn(everyOrderAndForm()),
                         orderAndFormName);

// At 10/(2 pi) MHz the exact angular frequency is 10^7 rad/s, so with 1 ohm an element of g is
// g / 10 µH or g / 10 µF; with 50 ohm an inductor is 50 times larger, a capacitor 50 times
// smaller.
TEST(DesignLadder, ExactArithmeticScalesToHenryAndFarad) {
    // With f in MHz, omega = 2π·f·1e6 = 1e7 rad/s, which turns each prototype value g into g·1e-7
    // at 1 ohm.
    const double f = 10.0 / (2.0 * std::numbers::pi);
    // Order 3 gives g = 1, 2, 1, so the T ladder is L1 = 1e-7 H, C2 = 2e-7 F and L3 = 1e-7 H.
    const LadderDesign oneOhm = designLadder(3, LadderForm::T, f, 1, Arithmetic::Exact);
    EXPECT_NEAR(oneOhm.elements[0].value, 1e-7, 1e-21);
    EXPECT_NEAR(oneOhm.elements[1].value, 2e-7, 1e-21);
    EXPECT_NEAR(oneOhm.elements[2].value, 1e-7, 1e-21);

    // The Pi form puts capacitors at the ends, so they shrink by 50 (1e-7/50 = 2e-9 F) while the
    // middle inductor grows by 50 (2e-7·50 = 1e-5 H); each tolerance keeps the same relative size
    // of about 1e-14.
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

// Shared with the prototype refusals further down.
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
    // A design refused in one form must be refused in the other as well.
    for (const LadderForm form : {LadderForm::T, LadderForm::Pi}) {
        EXPECT_THROW(designLadder(row.order, form, row.cutoffMHz, row.resistance),
                     std::invalid_argument);
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, RefusedDesigns, testing::ValuesIn(kRefused),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(PrototypeValue, PositionsOutsideTheOrderAreRefused) {
    // Positions count from 1 to the order, so 0 and order + 1 are both outside; an order of 1 is
    // refused even at position 1.
    EXPECT_THROW(filter::prototypeValue(5, 0, Arithmetic::Window), std::invalid_argument);
    EXPECT_THROW(filter::prototypeValue(5, 6, Arithmetic::Exact), std::invalid_argument);
    EXPECT_THROW(filter::prototypeValue(1, 1, Arithmetic::Exact), std::invalid_argument);
}

// ---------------------------------------------------------------------------------------------
// Ladders scaled from prototypes.

using filter::Family;
using filter::Prototype;
using filter::PrototypeForm;

// The names, arms and places of both forms, as the rule of ladder_design.hpp lays them out.
struct ScaledLayout {
    const char* name;
    // Held as a function so each row builds its prototype on demand; the test calls it twice, once
    // to scale and once to count arms.
    std::function<Prototype()> prototype;
    Family family;
    LadderForm form;
    std::vector<std::string> names;
    // Parallel to names: the arm each element belongs to, where a trap puts two elements in the
    // same even arm.
    std::vector<int> arms;
};

// Lets gtest print a row by its name alone rather than dumping the bytes of its std::function
// member.
void PrintTo(const ScaledLayout& row, std::ostream* os) {
    *os << row.name;
}

class ScaledLayouts : public testing::TestWithParam<ScaledLayout> {};

TEST_P(ScaledLayouts, NameEachElementByKindAndArmWithTheInductorFirst) {
    const ScaledLayout& row = GetParam();
    const LadderDesign design = filter::scalePrototype(row.prototype(), 14.2, 50);
    EXPECT_EQ(design.family, row.family);
    EXPECT_EQ(design.form, row.form);
    // The order equals the number of arms, not of elements: Elliptic3Pi has four elements but
    // order 3.
    EXPECT_EQ(design.order, static_cast<int>(row.prototype().arms.size()));
    // A scaled prototype always reports exact arithmetic, whatever its family.
    EXPECT_EQ(design.arithmetic, Arithmetic::Exact);
    EXPECT_EQ(design.cutoffMHz, 14.2);
    ASSERT_EQ(design.elements.size(), row.names.size());
    const Placement first = row.form == LadderForm::T ? Placement::Series : Placement::Shunt;
    for (std::size_t k = 0; k < design.elements.size(); ++k) {
        const filter::LadderElement& element = design.elements[k];
        EXPECT_EQ(element.name, row.names[k]);
        EXPECT_EQ(element.arm, row.arms[k]) << element.name;
        EXPECT_EQ(element.kind,
                  element.name[0] == 'L' ? ElementKind::Inductor : ElementKind::Capacitor);
        // Odd arms carry the form's first placement and even arms the other, with both elements of
        // a trap sharing their arm's placement. In Elliptic3Pi, C1 in arm 1 is shunt, while L2 and
        // C2 in arm 2 are both not shunt.
        EXPECT_EQ(element.placement == first, element.arm % 2 == 1) << element.name;
    }
}

// clang-format off
const ScaledLayout kScaledLayouts[] = {
    {"Chebyshev3T", [] { return filter::chebyshevPrototype(3, 0.1, PrototypeForm::T); },
     Family::Chebyshev, LadderForm::T, {"L1", "C2", "L3"}, {1, 2, 3}},
    {"Chebyshev5Pi", [] { return filter::chebyshevPrototype(5, 0.5, PrototypeForm::Pi); },
     Family::Chebyshev, LadderForm::Pi, {"C1", "L2", "C3", "L4", "C5"}, {1, 2, 3, 4, 5}},
    {"Elliptic3Pi", [] { return filter::cauerPrototype(3, 0.1, 1.5, PrototypeForm::Pi); },
     Family::Elliptic, LadderForm::Pi, {"C1", "L2", "C2", "C3"}, {1, 2, 2, 3}},
    {"Elliptic5T", [] { return filter::cauerPrototype(5, 0.1, 1.5, PrototypeForm::T); },
     Family::Elliptic, LadderForm::T, {"L1", "L2", "C2", "L3", "L4", "C4", "L5"}, {1, 2, 2, 3, 4, 4, 5}},
    {"Elliptic7Pi", [] { return filter::cauerPrototype(7, 0.05, 1.3, PrototypeForm::Pi); },
     Family::Elliptic, LadderForm::Pi, {"C1", "L2", "C2", "C3", "L4", "C4", "C5", "L6", "C6", "C7"},
     {1, 2, 2, 3, 4, 4, 5, 6, 6, 7}},
    {"Elliptic9T", [] { const std::vector<double> zeros{2, 3, 4, 5};
                        // Four explicit zeros for order 9 give four traps, one in each even arm
                        // from 2 to 8.
                        return filter::ellipticPrototype(9, 0.01, zeros, PrototypeForm::T); },
     Family::Elliptic, LadderForm::T,
     {"L1", "L2", "C2", "L3", "L4", "C4", "L5", "L6", "C6", "L7", "L8", "C8", "L9"},
     {1, 2, 2, 3, 4, 4, 5, 6, 6, 7, 8, 8, 9}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Prototypes, ScaledLayouts, testing::ValuesIn(kScaledLayouts),
                         [](const auto& row) { return std::string(row.param.name); });

// Published element values scaled: at 1/(2 pi) MHz the angular frequency is 10^6 rad/s, so at
// 1 ohm a value g is g µH or g µF, and at 50 ohm an inductor is 50 times that, a capacitor a 50th.
// Saal & Ulbrich's worked example "Low-Pass C 03 20 21" (IRE Trans. Circuit Theory CT-5, 1958,
// p. 306, Pi form): c1 = c3 = 1.121, c2 = 0.09247 (across l2 = 1.059), four figures. Matthaei,
// Young & Jones's 0.1 dB Chebyshev ladder of order 5 (as tabulated by RF Cafe, see
// prototype_test.cpp): 1.1468, 1.3712, 1.9750, 1.3712, 1.1468, to a unit in the fourth decimal.
TEST(ScalePrototype, PublishedValuesScaleToHenryAndFarad) {
    // omega = 1e7: published normalised values divided by ten (a cutoff within the engine's range).
    const double f = 10 / (2.0 * std::numbers::pi);
    // The 21 in the catalogue name is the modular angle in degrees; 1/sin of it, about 2.79, is
    // passed as the stopband edge relative to the cutoff.
    const double theta = 21 * std::numbers::pi / 180;
    // A 20% reflection coefficient converted to passband ripple: -10·log10(1 - 0.04) ≈ 0.177 dB.
    const double rippleDb = -10 * std::log10(1 - 0.2 * 0.2);
    const LadderDesign saal = filter::scalePrototype(
        filter::cauerPrototype(3, rippleDb, 1 / std::sin(theta), PrototypeForm::Pi), f, 50);
    // Listed in the Pi layout's order C1, L2, C2, C3, with capacitors divided by 50 and the
    // inductor multiplied by 50; C2 is the trap capacitor across L2.
    const std::vector<double> saalValues{1.121e-7 / 50, 1.059e-7 * 50, 0.09247e-7 / 50,
                                         1.121e-7 / 50};
    ASSERT_EQ(saal.elements.size(), saalValues.size());
    for (std::size_t k = 0; k < saalValues.size(); ++k) {
        // A relative tolerance of 6e-4 allows for the published values having only four figures.
        EXPECT_NEAR(saal.elements[k].value, saalValues[k], 6e-4 * saalValues[k])
            << saal.elements[k].name;
    }

    const LadderDesign chebyshev =
        filter::scalePrototype(filter::chebyshevPrototype(5, 0.1, PrototypeForm::T), f, 1);
    const std::vector<double> g{1.1468, 1.3712, 1.9750, 1.3712, 1.1468};
    for (std::size_t k = 0; k < g.size(); ++k) {
        // One unit in the fourth decimal, scaled by 1e-7, is 1e-11; the small extra margin covers
        // rounding at the boundary.
        EXPECT_NEAR(chebyshev.elements[k].value, g[k] * 1e-7, 1.0001e-11) << k + 1;
    }
}

// The traps resonate where the prototype puts its transmission zeros, scaled to the passband edge.
TEST(ScalePrototype, TrapsResonateAtTheScaledZeros) {
    for (const PrototypeForm form : {PrototypeForm::T, PrototypeForm::Pi}) {
        const Prototype prototype = filter::cauerPrototype(7, 0.1, 1.2, form);
        const LadderDesign design = filter::scalePrototype(prototype, 7.1, 75);
        // Sorted before comparing, because the order in which trapResonancesMHz returns its
        // notches is not relied on; the zeros are compared in their stored order.
        std::vector<double> notches = filter::trapResonancesMHz(design);
        std::sort(notches.begin(), notches.end());
        ASSERT_EQ(notches.size(), prototype.transmissionZeros.size());
        for (std::size_t k = 0; k < notches.size(); ++k) {
            // Each notch must sit at the cutoff times its normalised zero, here 7.1 MHz times the
            // zero, to a relative 1e-12.
            EXPECT_NEAR(notches[k], 7.1 * prototype.transmissionZeros[k], 1e-12 * notches[k]);
        }
    }
}

// What scalePrototype refuses, each a change to a good elliptic prototype.
struct RefusedPrototype {
    const char* name;
    std::function<void(Prototype&)> spoil;
    // Defaults that scalePrototype accepts, so a row that only spoils the prototype is refused for
    // that change alone; the last four rows override these instead.
    double cutoffMHz = 10;
    double resistance = 50;
};

void PrintTo(const RefusedPrototype& row, std::ostream* os) {
    *os << row.name;
}

class RefusedPrototypes : public testing::TestWithParam<RefusedPrototype> {};

TEST_P(RefusedPrototypes, ThrowInvalidArgument) {
    const RefusedPrototype& row = GetParam();
    for (const PrototypeForm form : {PrototypeForm::T, PrototypeForm::Pi}) {
        // Each refusal starts from a fifth-order Cauer prototype, which has traps in arms 2 and 4,
        // and applies one spoiling change in both forms.
        Prototype prototype = filter::cauerPrototype(5, 0.1, 1.5, form);
        row.spoil(prototype);
        EXPECT_THROW(filter::scalePrototype(prototype, row.cutoffMHz, row.resistance),
                     std::invalid_argument);
    }
}

// clang-format off
const RefusedPrototype kRefusedPrototypes[] = {
    {"NegativePrimary",   [](Prototype& p) { p.arms[2].primary = -1; }},
    {"ZeroPrimary",       [](Prototype& p) { p.arms[0].primary = 0; }},
    {"NaNPrimary",        [](Prototype& p) { p.arms[4].primary = kNaN; }},
    {"InfinitePrimary",   [](Prototype& p) { p.arms[1].primary = kInfinity; }},
    {"NegativeTrap",      [](Prototype& p) { p.arms[1].trap = -p.arms[1].trap; }},
    {"NaNTrap",           [](Prototype& p) { p.arms[3].trap = kNaN; }},
    {"InfiniteTrap",      [](Prototype& p) { p.arms[3].trap = kInfinity; }},
    {"EvenArmCount",      [](Prototype& p) { p.arms.pop_back(); }},
    {"OneArm",            [](Prototype& p) { p.arms.resize(1); p.transmissionZeros.clear(); }},
    {"NoArms",            [](Prototype& p) { p.arms.clear(); p.transmissionZeros.clear(); }},
    {"ElevenArms",        [](Prototype& p) { for (int k = 0; k < 6; ++k) {
                                                 // Each push copies the arm two places back, so
                                                 // placements keep alternating while the count grows
                                                 // from 5 to 11.
                                                 p.arms.push_back(p.arms[p.arms.size() - 2]); } }},
    {"PlacementsRepeat",  [](Prototype& p) { p.arms[2].placement = p.arms[1].placement; }},
    {"TrapWithoutZero",   [](Prototype& p) { p.transmissionZeros.pop_back(); }},
    {"ZeroWithoutTrap",   [](Prototype& p) { p.arms[1].trap = 0; }},
    {"ZeroCutoff",        [](Prototype&) {}, 0},
    {"NaNCutoff",         [](Prototype&) {}, kNaN},
    {"NegativeResistance", [](Prototype&) {}, 10, -50},
    {"ValueOverflows",    [](Prototype&) {}, 1e-300, 1e-20},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Inputs, RefusedPrototypes, testing::ValuesIn(kRefusedPrototypes),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// The arms of hand-made ladders: what ladderArms accepts and what it refuses.

filter::LadderElement part(const char* name, Placement placement, int arm) {
    // The kind follows the first letter of the name, so rows name their parts L or C to choose the
    // kind.
    const ElementKind kind = name[0] == 'L' ? ElementKind::Inductor : ElementKind::Capacitor;
    // Every hand-made part has the same value of 1e-9; only names, kinds, placements and arms
    // differ between rows.
    return {name, kind, placement, 1e-9, arm};
}

LadderDesign handMade(std::vector<filter::LadderElement> elements) {
    // Order, form, cutoff, termination and arithmetic are fixed, so the arms that ladderArms finds
    // depend only on the elements given.
    return {3, LadderForm::T, 10, 50, Arithmetic::Exact, std::move(elements)};
}

constexpr Placement kSeries = Placement::Series;
constexpr Placement kShunt = Placement::Shunt;

TEST(LadderArms, PairAnInductorWithACapacitorInEitherOrder) {
    const LadderDesign ladder =
        handMade({part("L1", kSeries, 1), part("C2", kShunt, 2), part("L2", kShunt, 2),
                  part("L3", kSeries, 3), part("C3", kSeries, 3)});
    const std::vector<filter::LadderArm> arms = filter::ladderArms(ladder);
    // Five elements form three arms: a lone series inductor, then a shunt pair and a series pair.
    ASSERT_EQ(arms.size(), 3u);
    EXPECT_EQ(arms[0].primary, 0u);
    // Arm 1 has a single element, so it has no trap.
    EXPECT_FALSE(arms[0].trap);
    // The shunt arm's primary is its capacitor, the series arm's its inductor.
    EXPECT_EQ(arms[1].primary, 1u);
    // In the shunt arm, C2 at index 1 is the primary and L2 at index 2 the trap; in the series
    // arm, L3 at index 3 is the primary and C3 at index 4 the trap, each in the order they were
    // listed.
    EXPECT_EQ(arms[1].trap, 2u);
    EXPECT_EQ(arms[2].primary, 3u);
    EXPECT_EQ(arms[2].trap, 4u);
}

struct RefusedLadder {
    const char* name;
    std::vector<filter::LadderElement> elements;
};

void PrintTo(const RefusedLadder& row, std::ostream* os) {
    *os << row.name;
}

class RefusedLadders : public testing::TestWithParam<RefusedLadder> {};

TEST_P(RefusedLadders, ThrowInvalidArgument) {
    // Each row is wrapped by handMade, so only its element list can cause the refusal.
    EXPECT_THROW(filter::ladderArms(handMade(GetParam().elements)), std::invalid_argument);
}

// clang-format off
const RefusedLadder kRefusedLadders[] = {
    {"NoElements",         {}},
    {"FirstArmIsTwo",      {part("L2", kSeries, 2), part("C3", kShunt, 3)}},
    {"ArmSkipped",         {part("L1", kSeries, 1), part("L3", kSeries, 3)}},
    {"ArmComesBack",       {part("L1", kSeries, 1), part("C2", kShunt, 2), part("L1", kSeries, 1)}},
    {"ThreeInOneArm",      {part("L1", kSeries, 1), part("C1", kSeries, 1), part("L1", kSeries, 1)}},
    {"TwoInductors",       {part("L1", kSeries, 1), part("L1", kSeries, 1)}},
    {"TwoCapacitors",      {part("C1", kShunt, 1), part("C1", kShunt, 1)}},
    {"MixedPlacement",     {part("L1", kSeries, 1), part("C1", kShunt, 1)}},
    {"CapacitorInSeries",  {part("L1", kSeries, 1), part("C2", kSeries, 2)}},
    {"InductorInShunt",    {part("C1", kShunt, 1), part("L2", kShunt, 2)}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Elements, RefusedLadders, testing::ValuesIn(kRefusedLadders),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
