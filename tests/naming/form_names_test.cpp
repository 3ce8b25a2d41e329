// SPDX-License-Identifier: GPL-3.0-or-later
// The words of the form as every front end takes them: one name for each box and button the
// layout has, and the tooltips the result boxes show.
#include "layout/controls.hpp"
#include "naming/form_names.hpp"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace {

// Collects every non-label control of the layout at a count of zero, then counts each entry of
// formControlNames against it. A control the layout lacks stops the test at once, and any count
// other than one afterwards means a control was named twice or not at all.
TEST(FormControlNames, NameEveryBoxAndButtonOnceAndNothingElse) {
    std::map<std::string, int> focusable;
    layout::forEachControl([&focusable](const layout::ControlSpec& spec) {
        // Labels get no names, so a label in the names list fails the contains check below.
        if (spec.kind != layout::ControlKind::Label) {
            focusable[std::string(spec.name)] = 0;
        }
    });
    for (const naming::ControlNames& names : naming::formControlNames()) {
        ASSERT_TRUE(focusable.contains(std::string(names.control))) << names.control;
        ++focusable[std::string(names.control)];
        EXPECT_FALSE(names.name.empty()) << names.control;
        EXPECT_FALSE(names.description.empty()) << names.control;
    }
    // A count of zero means the control has no names; a count of two means it was named twice.
    for (const auto& [control, count] : focusable) {
        EXPECT_EQ(count, 1) << control;
    }
}

struct NameCase {
    const char* control;
    const char* name;
    const char* description;
};

// clang-format off
const NameCase kNames[] = {
    {"Text1",    "遮断周波数 (MHz)", "１ＭＨｚ以上を入力（半角小数字を入力）"},
    {"Text2",    "Ｚｉｎ，ｏｕｔ (Ω)", "１Ω以上を入力（半角小数字を入力）"},
    {"Command1", "おわり", "ホロメルを終了します"},
    {"Command3", "３次を計算",
     "3次フィルタ T形とπ形ラダーの素子値 4 個を計算し、結果欄に表示します（インダクタンス µH、キャパシタンス pF）"},
    {"Text5",    "3次 T形 L1とL3 インダクタンス (µH)",
     "3次フィルタ T形ラダーの直列インダクタ L1とL3 の計算値、単位 マイクロヘンリー（L1 と L3 は同じ値）"},
    {"Text43",   "8次 T形 C2 キャパシタンス (pF)",
     "8次フィルタ T形ラダーの並列コンデンサ C2 の計算値、単位 ピコファラド"},
};
// clang-format on

class ControlName : public testing::TestWithParam<NameCase> {};

// Takes the first entry whose control matches the row and compares both strings. Running off the
// end of the list fails the row.
TEST_P(ControlName, SaysWhatTheControlIsAndHolds) {
    for (const naming::ControlNames& names : naming::formControlNames()) {
        if (names.control == GetParam().control) {
            EXPECT_EQ(names.name, GetParam().name);
            EXPECT_EQ(names.description, GetParam().description);
            return;
        }
    }
    FAIL() << "no names for " << GetParam().control;
}

// Each instance is named after its control, as in
// Controls/ControlName.SaysWhatTheControlIsAndHolds/Text5, so every control in kNames must be
// unique and a valid test-name part.
INSTANTIATE_TEST_SUITE_P(Controls, ControlName, testing::ValuesIn(kNames),
                         [](const auto& row) { return std::string(row.param.control); });

// One row: the box, the text it holds, and the tooltip expected, which is empty where none is
// given.
struct ToolTipCase {
    const char* box;
    const char* text;
    const char* toolTip;
};

// clang-format off
const ToolTipCase kToolTips[] = {
    {"Text43", "1966.4", "1966.4 pF"},
    {"Text3",  ".1",     ".1 µH"},
    {"Text43", "",       ""},  // an emptied box tells nothing
    {"Text1",  "7.1",    ""},  // an input box holds no result
    {"Text63", "1",      ""},  // no such box
};
// clang-format on

class ResultToolTip : public testing::TestWithParam<ToolTipCase> {};

// A tooltip is the box's whole text plus its unit: "1966.4" in Text43 gives "1966.4 pF".
TEST_P(ResultToolTip, GivesTheWholeTextWithItsUnit) {
    EXPECT_EQ(naming::resultToolTip(GetParam().box, GetParam().text), GetParam().toolTip);
}

// With no name generator, rows are told apart only by their position.
INSTANTIATE_TEST_SUITE_P(Boxes, ResultToolTip, testing::ValuesIn(kToolTips));

} // namespace
