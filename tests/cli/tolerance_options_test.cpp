// SPDX-License-Identifier: GPL-3.0-or-later
// The winding and Monte Carlo options: refusals with their exit statuses, the reports that carry
// turns, wire, yield, bands and sensitivities (the JSON read back by the project's own reader,
// which checks it is JSON), and a seed that names the same report every time.

#include "cli/command_line.hpp"
#include "formats/json_reader.hpp"
#include "tests/cli/run_command_line.hpp"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using cli_test::Arguments;
using cli_test::Outcome;
using cli_test::run;

// The worked example: 7.1 MHz, 50 ohm, 100 W, order 7, E12 capacitors, cut off at 10 MHz.
Arguments example(Arguments more) {
    Arguments arguments{"-f",          "10",  "-r",      "50",  "-n",       "7",
                        "--operating", "7.1", "--power", "100", "--series", "E12"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

struct Refusal {
    const char* name;
    Arguments more;
    int status;
    std::string_view message;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class ToleranceRefusal : public testing::TestWithParam<Refusal> {};

TEST_P(ToleranceRefusal, SaysWhyAndComputesNothing) {
    const Outcome outcome = run(example(GetParam().more));
    EXPECT_EQ(outcome.status, GetParam().status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(contains(outcome.err, GetParam().message)) << outcome.err;
}

constexpr int kUsage = cli::kExitUsage;
constexpr int kRange = cli::kExitRejectedInput;

INSTANTIATE_TEST_SUITE_P(
    Options, ToleranceRefusal,
    testing::Values(
        Refusal{"UnknownCore", {"--core", "T51-2"}, kUsage, "auto or a core of the table: T-37-2"},
        Refusal{"NoCoreName", {"--core", ""}, kUsage, "--core"},
        Refusal{"MixWithoutAuto", {"--mix", "2"}, kUsage, "--mix needs --core auto"},
        Refusal{"MixWithNamedCore", {"--core", "T50-2", "--mix", "6"}, kUsage, "a named core"},
        Refusal{"MixNotInTable", {"--core", "auto", "--mix", "3"}, kUsage, "2 or 6"},
        Refusal{"CoreWithSeriesInductors",
                {"--core", "auto", "--inductors", "series"},
                kUsage,
                "cannot go with --inductors series"},
        Refusal{"NoTrials",
                {"--trials", "0"},
                kRange,
                "--trials: the number of trials must be at least 10"},
        Refusal{"BillionTrials", {"--trials", "1000000000"}, kRange, "must be at most"},
        Refusal{"TrialsNotWhole", {"--trials", "1e3"}, kUsage, "a whole number"},
        Refusal{"TrialsTimesPoints",
                {"--trials", "1000", "--sweep", "1:100:100001"},
                kRange,
                "too many"},
        Refusal{"NegativeTolerance", {"--tolerance-c", "-5"}, kRange, "must be at least 0 %"},
        Refusal{"AbsurdTolerance", {"--tolerance-l", "60"}, kRange, "must be at most 50 %"},
        Refusal{"ToleranceNotANumber", {"--tolerance-l", "ten"}, kUsage, "a number"},
        Refusal{"UnknownDistribution", {"--distribution", "normal"}, kUsage, "gaussian or uniform"},
        Refusal{"NegativeSeed", {"--seed", "-1"}, kUsage, "a whole number from 0"},
        Refusal{"SeedTooLarge", {"--seed", "18446744073709551616"}, kUsage, "--seed"},
        Refusal{"LimitTooHigh", {"--min-2f0", "300"}, kRange, "must be at most 200 dB"},
        Refusal{"EachTrialNotCsv", {"--each-trial"}, kUsage, "--each-trial needs --format csv"},
        Refusal{"MonteCarloAsNetlist",
                {"--trials", "100", "--format", "spice"},
                kUsage,
                "go with --format table, csv or json"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(ToleranceOptions, ALimitNeedsAnOperatingFrequency) {
    const Outcome outcome = run({"-f", "10", "-r", "50", "-n", "7", "--min-return-loss", "15"});
    EXPECT_EQ(outcome.status, kUsage);
    EXPECT_TRUE(contains(outcome.err, "--min-return-loss needs --operating")) << outcome.err;
}

const formats::JsonValue& member(const formats::JsonValue& value, std::string_view name) {
    const formats::JsonValue* found = value.member(name);
    if (found == nullptr) {
        throw std::runtime_error("no member " + std::string(name));
    }
    return *found;
}

TEST(ToleranceOptions, JsonCarriesWindingsYieldBandsAndSensitivities) {
    const Outcome outcome =
        run(example({"--core", "T50-2", "--trials", "50", "--min-2f0", "20", "--min-return-loss",
                     "13", "--sweep", "1:100:31", "--format", "json"}));
    ASSERT_EQ(outcome.status, cli::kExitDone) << outcome.err;
    const auto read = formats::readJson(outcome.out);
    ASSERT_TRUE(std::holds_alternative<formats::JsonValue>(read));
    const formats::JsonValue& report = std::get<formats::JsonValue>(read);
    EXPECT_EQ(*member(member(report, "core"), "name").string(), "T-50-2");
    const formats::JsonArray& windings = *member(report, "windings").array();
    ASSERT_EQ(windings.size(), 4u);
    // 0.354 µH on AL 49: 100·√(0.354/49) = 8.5 turns, rounded to 9 (window arithmetic's L1).
    EXPECT_EQ(*member(windings[0], "turns").number(), 9);
    EXPECT_NEAR(*member(windings[0], "wound_uh").number(), 49.0 * 81 / 1e4, 1e-12);
    for (const char* field : {"awg", "wire_mm", "cut_length_mm", "current_a", "one_layer_turns"}) {
        EXPECT_NE(member(windings[0], field).number(), nullptr) << field;
    }
    const formats::JsonValue& monteCarlo = member(report, "monte_carlo");
    EXPECT_EQ(*member(monteCarlo, "trials").number(), 50);
    const double share = *member(member(monteCarlo, "yield"), "share").number();
    EXPECT_GE(share, 0);
    EXPECT_LE(share, 1);
    EXPECT_EQ(member(monteCarlo, "limits").array()->size(), 2u);
    EXPECT_EQ(member(monteCarlo, "band").array()->size(), 31u);
    EXPECT_EQ(member(monteCarlo, "sensitivities").array()->size(), 7u);
    const formats::JsonValue& first = member(monteCarlo, "band").array()->front();
    const double p5 = *member(member(first, "s21_db"), "p5").number();
    const double p95 = *member(member(first, "s21_db"), "p95").number();
    EXPECT_LE(p5, p95);
}

TEST(ToleranceOptions, CsvWritesEveryTrialAndASeedNamesTheSameReport) {
    const Arguments arguments = example(
        {"--core", "auto", "--mix", "6", "--trials", "20", "--seed", "18446744073709551615",
         "--sweep", "1:100:11", "--distribution", "uniform", "--each-trial", "--format", "csv"});
    const Outcome first = run(arguments);
    ASSERT_EQ(first.status, cli::kExitDone) << first.err;
    for (const char* section : {"# core", "# windings", "# monte carlo", "# spread", "# band",
                                "# sensitivities", "# trials"}) {
        EXPECT_TRUE(contains(first.out, section)) << section;
    }
    const std::size_t trials = first.out.find("# trials\n");
    std::size_t lines = 0;
    for (std::size_t at = trials; at < first.out.size(); ++at) {
        lines += first.out[at] == '\n' ? 1u : 0u;
    }
    EXPECT_EQ(lines, 1u + 1u + 20u); // the title, the header and one line per trial
    EXPECT_TRUE(contains(first.out, "seed,18446744073709551615"));
    EXPECT_TRUE(contains(first.out, "distribution,uniform"));
    EXPECT_EQ(run(arguments).out, first.out);
}

TEST(ToleranceOptions, TheTableShowsTurnsWireAndYield) {
    const Outcome outcome = run(example({"--core", "T50-2", "--trials", "20", "--min-2f0", "40",
                                         "--min-return-loss", "15", "--sweep", "1:100:11"}));
    ASSERT_EQ(outcome.status, cli::kExitDone) << outcome.err;
    for (const char* text :
         {"Windings on T-50-2", "AWG", "Yield:", "Change per +1 %", "does not meet these limits"}) {
        EXPECT_TRUE(contains(outcome.out, text)) << text << "\n" << outcome.out;
    }
}

} // namespace
