// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The calculation's worked examples, the one table that every front end's tests hold their boxes
// to: the calculation's own tests, and the web page's tests in a real browser (through
// web/tests/expected_texts.cpp).
#include <string>
#include <utility>
#include <vector>

namespace test_support {

using BoxTexts = std::vector<std::pair<std::string, std::string>>;

// The inputs of the worked examples: 100 MHz and 50 ohm.
inline constexpr const char* kExampleFrequency = "100";
inline constexpr const char* kExampleResistance = "50";

struct OrderExample {
    int order;
    BoxTexts texts; // in the order they must be written
};

// clang-format off
inline const OrderExample kExamplesAt100MHz50Ohm[] = {
    {2, {{"Text3", ".1"}, {"Text4", "45."}}},
    {3, {{"Text5", ".08"}, {"Text6", ".16"}, {"Text7", "63.7"}, {"Text8", "32."}}},
    {4, {{"Text9", ".06"}, {"Text10", ".15"}, {"Text11", "58.8"}, {"Text12", "24."}}},
    {5, {{"Text13", ".05"}, {"Text14", ".16"}, {"Text15", ".05"}, {"Text16", "51.5"},
         {"Text17", ".13"}, {"Text18", "19.7"}, {"Text19", "63.7"}, {"Text20", "19.7"}}},
    {6, {{"Text21", ".04"}, {"Text22", ".15"}, {"Text23", ".11"}, {"Text24", "45."},
         {"Text25", "61.5"}, {"Text26", "16."}}},
    {7, {{"Text27", ".04"}, {"Text28", ".14"}, {"Text29", ".04"}, {"Text30", ".1"},
         {"Text31", ".16"}, {"Text32", ".1"}, {"Text33", "39.7"}, {"Text34", "63.7"},
         {"Text35", "39.7"}, {"Text36", "14.2"}, {"Text37", "57."}, {"Text38", "14.2"}}},
    {8, {{"Text39", ".03"}, {"Text40", ".13"}, {"Text41", ".16"}, {"Text42", ".09"},
         {"Text43", "35.4"}, {"Text44", "62.5"}, {"Text45", "53."}, {"Text46", "12."}}},
    {9, {{"Text47", ".03"}, {"Text48", ".12"}, {"Text49", ".16"}, {"Text50", ".12"},
         {"Text51", ".03"}, {"Text52", ".08"}, {"Text53", ".15"}, {"Text54", ".08"},
         {"Text55", "31.8"}, {"Text56", "59.9"}, {"Text57", "31.8"}, {"Text58", "11.1"},
         {"Text59", "48.8"}, {"Text60", "64."}, {"Text61", "48.8"}, {"Text62", "11.1"}}},
};
// clang-format on

struct RejectedInputs {
    const char* name;
    std::string frequency;
    std::string resistance;
};

inline const RejectedInputs kRejected[] = {
    {"FrequencyBelowOne", "0.5", "50"},
    {"ResistanceNotANumber", "10", "abc"},
    {"ResistanceJustBelowOne", "10", "0.9999999999"},
    {"FullWidthDigits", "５０", "50"},
    {"NegativeFrequency", "-10", "50"},
    {"BothZero", "0", "0"},
    {"BothEmpty", "", ""},
    {"FrequencyBeyondDoubleRange", "1" + std::string(400, '0'), "50"},
    {"ResistanceBeyondDoubleRange", "100", "9" + std::string(10000, '9')},
};

} // namespace test_support
