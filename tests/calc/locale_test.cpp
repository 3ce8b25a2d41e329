/*
 * Checks that reading and writing numbers ignore the process locale. The fixture switches both the
 * C and the C++ global locale to the environment's default, and first confirms through snprintf
 * that this locale writes 1.5 as "1,5". TearDown restores the classic "C" locale so later tests
 * are unaffected. Then reading, pattern formatting and a whole order-3 run must behave as they do
 * under the "C" locale.
 */
#include "calc/calculation_run.hpp"
#include "calc/display_pattern.hpp"
#include "calc/number_text.hpp"
#include "recording_window.hpp"

#include <clocale>
#include <cstdio>
#include <gtest/gtest.h>
#include <locale>
#include <string>

namespace {

// Runs with LC_ALL set to a German locale, whose decimal separator is a comma.
class CommaDecimalLocale : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "comma-decimal locale not available";
        std::locale::global(std::locale(""));
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 1.5);
        ASSERT_STREQ(probe, "1,5") << "the locale in force does not use a decimal comma";
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        std::locale::global(std::locale::classic());
    }
};

TEST_F(CommaDecimalLocale, OnlyAPointIsADecimalPointWhenReading) {
    EXPECT_EQ(calc::textToNumber("3.5"), 3.5);
    // The comma ends the number, so "3,5" reads as 3, not 3.5.
    EXPECT_EQ(calc::textToNumber("3,5"), 3.0);
}

TEST_F(CommaDecimalLocale, FormattingWritesAPoint) {
    EXPECT_EQ(calc::formatWithPattern(63.7, "####.#"), "63.7");
    EXPECT_EQ(calc::formatWithPattern(0.08, "###.##"), ".08");
}

TEST_F(CommaDecimalLocale, RunGivesTheSameTextsAsEverywhere) {
    RecordingWindow window("100.0", "50");
    calc::CalculationRun(calc::planFor(3), window);
    EXPECT_EQ(window.texts["Text5"], ".08");
    EXPECT_EQ(window.texts["Text7"], "63.7");
    EXPECT_EQ(window.texts["Text8"], "32.");
}

} // namespace
