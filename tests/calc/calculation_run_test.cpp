// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calculation_run.hpp"
#include "tests/calc/run_examples.hpp"
#include "tests/support/recording_window.hpp"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace {

using calc::CalculationRun;
using calc::planFor;
using Call = RecordingWindow::Call;
using test_support::BoxTexts;
using test_support::kExamplesAt100MHz50Ohm;
using test_support::kRejected;
using test_support::OrderExample;
using test_support::RejectedInputs;

// The two reads every run starts with, Text1 and then Text2. Read events carry no text, and the
// tests compare whole event lists, so any change to this order or count fails them.
std::vector<RecordingWindow::Event> expectedReads() {
    return {{Call::Read, "Text1", {}}, {Call::Read, "Text2", {}}};
}

// Keeps only the Write events, as box and text pairs in the order they were made, so a test can
// compare what a run showed without restating its reads or warnings.
BoxTexts writtenTexts(const RecordingWindow& window) {
    BoxTexts written;
    for (const auto& event : window.events) {
        if (event.call == Call::Write) {
            written.emplace_back(event.box, event.text);
        }
    }
    return written;
}

class OrderAt100MHz50Ohm : public testing::TestWithParam<OrderExample> {};

// The expected list is the two reads followed by one write per box, in the example's order. The
// whole event list must match, so an extra, missing, repeated or reordered write fails.
TEST_P(OrderAt100MHz50Ohm, ReadsBothInputsThenWritesEveryBoxOnceInPlanOrder) {
    const OrderExample& example = GetParam();
    RecordingWindow window(test_support::kExampleFrequency, test_support::kExampleResistance);

    // The run's result is not used here; only what it did to the recording window is checked.
    CalculationRun(planFor(example.order), window);

    std::vector<RecordingWindow::Event> expected = expectedReads();
    for (const auto& [box, text] : example.texts) {
        expected.push_back({Call::Write, box, text});
    }
    EXPECT_EQ(window.events, expected);
}

INSTANTIATE_TEST_SUITE_P(EveryOrder, OrderAt100MHz50Ohm, testing::ValuesIn(kExamplesAt100MHz50Ohm),
                         [](const auto& row) { return "Order" + std::to_string(row.param.order); });

class RejectedRun : public testing::TestWithParam<RejectedInputs> {};

// Every order from calc::kLowestOrder to calc::kHighestOrder must refuse each rejected pair the
// same way: a result that tests false, the two reads, the frequency warning before the resistance
// warning, and no write.
TEST_P(RejectedRun, ShowsBothWarningsInOrderAndWritesNothing) {
    for (int order = calc::kLowestOrder; order <= calc::kHighestOrder; ++order) {
        RecordingWindow window(GetParam().frequency, GetParam().resistance);
        // Text already in an output box must survive a refused run; the last check reads it back.
        window.texts["Text3"] = "typed";

        const auto accepted = CalculationRun(planFor(order), window);

        EXPECT_FALSE(accepted) << "order " << order;
        std::vector<RecordingWindow::Event> expected = expectedReads();
        expected.push_back({Call::Warning, {}, std::string(calc::kFrequencyWarning)});
        expected.push_back({Call::Warning, {}, std::string(calc::kResistanceWarning)});
        EXPECT_EQ(window.events, expected) << "order " << order;
        EXPECT_EQ(window.texts["Text3"], "typed");
    }
}

INSTANTIATE_TEST_SUITE_P(Inputs, RejectedRun, testing::ValuesIn(kRejected),
                         [](const auto& row) { return std::string(row.param.name); });

// A frequency of 1 and a resistance of 1 are accepted. Order 2 then writes .2 to Text3 and 225193.
// to Text4, keeping all six integer digits.
TEST(AcceptedRun, BothLowerBoundsAreIncluded) {
    RecordingWindow window("1", "1");
    CalculationRun(planFor(2), window);
    EXPECT_EQ(writtenTexts(window), (BoxTexts{{"Text3", ".2"}, {"Text4", "225193."}}));
}

// The decorated texts have a blank before the digits, a blank between them and a unit after them.
// Both runs must write the same texts, and the accepted values must come back exactly 10 and 50.
TEST(AcceptedRun, UnitsAndBlanksAfterTheNumbersAreIgnored) {
    RecordingWindow plain("10", "50");
    RecordingWindow decorated(" 1 0MHz", "50Ω");
    CalculationRun(planFor(5), plain);
    const auto accepted = CalculationRun(planFor(5), decorated);
    EXPECT_EQ(writtenTexts(decorated), writtenTexts(plain));
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->f, 10.0);
    EXPECT_EQ(accepted->R, 50.0);
}

// Clearing the events between the runs lets the second comparison see only the second run's
// writes. Equal texts show that a run carries nothing over from an earlier run on the same window.
TEST(AcceptedRun, RepeatingARunWritesIdenticalTexts) {
    RecordingWindow window("12.5", "75");
    CalculationRun(planFor(7), window);
    const BoxTexts first = writtenTexts(window);
    window.events.clear();
    CalculationRun(planFor(7), window);
    EXPECT_EQ(writtenTexts(window), first);
}

// Order 6's plan writes Text21 but not Text20, so a box outside the plan keeps what was typed.
TEST(AcceptedRun, TouchesOnlyTheBoxesOfItsOwnOrder) {
    RecordingWindow window("100", "50");
    window.texts["Text20"] = "typed"; // order 5
    window.texts["Text21"] = "typed"; // order 6, replaced below
    CalculationRun(planFor(6), window);
    EXPECT_EQ(window.texts["Text20"], "typed");
    EXPECT_EQ(window.texts["Text21"], ".04");
}

TEST(AcceptedRun, ValuesBelowHalfTheLastPlaceShowOnlyThePoint) {
    RecordingWindow window("1000000", "1");
    CalculationRun(planFor(2), window);
    // 0.000000225 µH and 0.225 pF: the inductance vanishes, the capacitance rounds to zero.
    EXPECT_EQ(writtenTexts(window), (BoxTexts{{"Text3", "."}, {"Text4", "."}}));
}

TEST(AcceptedRun, HugeResistanceShowsEveryIntegerDigit) {
    RecordingWindow window("1", "1" + std::string(300, '0'));
    CalculationRun(planFor(3), window);
    const BoxTexts written = writtenTexts(window);
    // Order 3 writes four boxes, and the checks below use the first and the last of them.
    ASSERT_EQ(written.size(), 4U);
    // L = 1/6.28 * 10^300 µH = 1.59… * 10^299: 300 integer digits, nothing lost to a width.
    EXPECT_EQ(written[0].second.size(), 300U + 1U);
    EXPECT_EQ(written[0].second.substr(0, 6), "159235");
    // The integer part is never cut to a width, its first digit is never zero, and at most two
    // digits follow the point.
    EXPECT_TRUE(std::regex_match(written[0].second, std::regex("[1-9][0-9]*\\.[0-9]{0,2}")));
    EXPECT_EQ(written[3].second, "."); // the capacitance is far below a picofarad
}

TEST(AcceptedRun, FrequencyWhoseOmegaOverflowsShowsZeroRatherThanFailing) {
    // omega becomes infinite; the true element values are far below the last shown digit anyway.
    RecordingWindow window("1" + std::string(308, '0'), "50");
    CalculationRun(planFor(9), window);
    const BoxTexts written = writtenTexts(window);
    // Even with an infinite omega, every result slot of order 9 still gets a text.
    ASSERT_EQ(written.size(), planFor(9).resultSlots.size());
    for (const auto& [box, text] : written) {
        EXPECT_EQ(text, ".") << box;
    }
}

// One input to calc::wholeNumber and the 32-bit whole number it must give.
struct WholeNumberCase {
    const char* name;
    double value;
    std::int32_t expected;
};

// clang-format off
const WholeNumberCase kWholeNumbers[] = {
    {"HalfGoesDownToEvenZero", 0.5,  0},
    {"HalfGoesUpToEvenTwo",    1.5,  2},
    {"HalfGoesDownToEvenTwo",  2.5,  2},
    {"HalfGoesUpToEvenFour",   3.5,  4},
    {"JustBelowHalf",          31.499999999999996, 31},
    {"JustAboveHalf",          31.500000000000004, 32},
    {"NegativeHalfToEven",     -2.5, -2},
    {"LargestAcceptedScale",   318471.33757961786, 318471},
    {"SaturatesAboveInt32",    1e300, std::numeric_limits<std::int32_t>::max()},
    {"SaturatesBelowInt32",    -1e300, std::numeric_limits<std::int32_t>::min()},
};
// clang-format on

class WholeNumber : public testing::TestWithParam<WholeNumberCase> {};

// Ties go to even (0.5 to 0, 2.5 to 2, -2.5 to -2), values just off a tie round normally, and
// ±1e300 clamp to the int32 limits.
TEST_P(WholeNumber, RoundsToNearestWithTiesToEven) {
    EXPECT_EQ(calc::wholeNumber(GetParam().value), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Values, WholeNumber, testing::ValuesIn(kWholeNumbers),
                         [](const auto& row) { return std::string(row.param.name); });

// The two slots differ only in their last field. When it is true, the 2.5 pF goes through the
// whole-number conversion and the tie becomes 2; when it is false, the value stays 2.5.
TEST(WholeNumberSlot, ExactHalfCapacitanceRoundsToEven) {
    // 2.5 / 10^6 * 10^6 comes back to exactly 2.5 pF, a tie for the whole-number conversion.
    const calc::ResultSlot slot{
        "Text4", calc::LadderForm::T, "C2", "", calc::ElementKind::Capacitor, 2.5, "####.#", true};
    EXPECT_EQ(calc::elementValue(slot, {1.0, 1.0}, 1000000.0), 2.0);
    const calc::ResultSlot notWhole{
        "Text4", calc::LadderForm::T, "C2", "", calc::ElementKind::Capacitor, 2.5, "####.#", false};
    EXPECT_EQ(calc::elementValue(notWhole, {1.0, 1.0}, 1000000.0), 2.5);
}

// omega = f / (1 / 6.28) and f * 6.28 differ in the last bit for some f, and near a rounding
// boundary of the shown digits that bit shows. These inputs were found by searching near such
// boundaries; the second text is what f * 6.28 would show.
struct GroupingCase {
    const char* name;
    const char* frequency;
    const char* resistance;
    // The order picks the plan, and box names the one output box whose text is compared.
    int order;
    const char* box;
    const char* text;
    const char* textOfTheOtherGrouping;
};

// clang-format off
const GroupingCase kGroupingCases[] = {
    {"Order2Inductance",  "2.186336652031414", "50", 2, "Text3", "5.1",  "5.2"},
    {"Order3Inductance",  "1.220196695707348", "50", 3, "Text5", "6.52", "6.53"},
};
// clang-format on

class OmegaGrouping : public testing::TestWithParam<GroupingCase> {};

// In the first case, at 2.186336652031414 and 50, order 2's Text3 must read 5.1; multiplying by
// 6.28 would give 5.2.
TEST_P(OmegaGrouping, DividesByTheReciprocalOf628) {
    const GroupingCase& example = GetParam();
    RecordingWindow window(example.frequency, example.resistance);
    CalculationRun(planFor(example.order), window);
    EXPECT_EQ(window.texts[example.box], example.text)
        << "multiplying by 6.28 would show " << example.textOfTheOtherGrouping;
}

INSTANTIATE_TEST_SUITE_P(NearRoundingBoundaries, OmegaGrouping, testing::ValuesIn(kGroupingCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
