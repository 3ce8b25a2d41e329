// SPDX-License-Identifier: GPL-3.0-or-later
// --design: a saved design stands for the options it holds, options given beside it win, and a
// file that is no readable design stops the run with its name and the field at fault.
#include "cli/command_line.hpp"
#include "tests/cli/run_command_line.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using cli_test::Arguments;
using cli_test::Outcome;
using cli_test::run;

using DesignFile = cli_test::ScratchFile;

std::string design(std::string_view conditions,
                   std::string_view inputs = R"("7.1", "resistance": "50")",
                   std::string_view orderAndForm = R"("order": 7, "form": "pi")") {
    return std::string(R"({"format": "horomeru-design", "version": 1, "inputs": {"frequency": )") +
           std::string(inputs) + "}, " + std::string(orderAndForm) + R"(, "conditions": {)" +
           std::string(conditions) + R"(}, "note": "bench"})";
}

struct Equivalent {
    const char* name;
    std::string conditions;
    Arguments extra;    // given beside --design
    Arguments expected; // the plain options the run must equal
};

void PrintTo(const Equivalent& c, std::ostream* os) {
    *os << c.name;
}

class DesignOption : public testing::TestWithParam<Equivalent> {};

TEST_P(DesignOption, GivesTheReportOfTheOptionsItHolds) {
    const Equivalent& c = GetParam();
    const DesignFile file(c.name, design(c.conditions));
    const std::string path = file.path();
    Arguments arguments{"--design", path, "--format", "json"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    Arguments plain{"--format", "json"};
    plain.insert(plain.end(), c.expected.begin(), c.expected.end());
    const Outcome fromFile = run(arguments);
    const Outcome fromOptions = run(plain);
    ASSERT_EQ(fromOptions.status, 0) << fromOptions.err;
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    // A design that does not serve its band warns the same either way.
    EXPECT_EQ(fromFile.err, fromOptions.err);
    EXPECT_EQ(fromFile.out, fromOptions.out);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DesignOption,
    testing::Values(
        Equivalent{"NoConditions", "", {}, {"-f", "7.1", "-r", "50", "-n", "7", "--form", "pi"}},
        Equivalent{"EveryCondition",
                   R"("operatingMHz": 7.05, "powerW": 100, "capacitorSeries": "E12",
                      "inductorSeries": null, "parallelPairs": true, "retune": true,
                      "inductorQ": 180, "capacitorQ": 1000)",
                   {},
                   {"-f",
                    "7.1",
                    "-r",
                    "50",
                    "-n",
                    "7",
                    "--form",
                    "pi",
                    "--operating",
                    "7.05",
                    "--power",
                    "100",
                    "--series",
                    "E12",
                    "--pairs",
                    "--retune",
                    "--q-inductor",
                    "180",
                    "--q-capacitor",
                    "1000"}},
        Equivalent{"SameSeriesForInductors",
                   R"("capacitorSeries": "E24", "inductorSeries": "E24")",
                   {},
                   {"-f", "7.1", "-r", "50", "-n", "7", "--form", "pi", "--series", "E24",
                    "--inductors", "series"}},
        // Each option given replaces its own field and leaves the others as the file has them.
        Equivalent{"OptionsOverride",
                   R"("operatingMHz": 7.05, "powerW": 100, "capacitorSeries": "E12")",
                   {"-n", "5", "--form", "t", "--power", "5", "--series", "E6"},
                   {"-f", "7.1", "-r", "50", "-n", "5", "--form", "t", "--operating", "7.05",
                    "--power", "5", "--series", "E6"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DesignOption, ReadsTheInputsAsTheCalculatorDoes) {
    // The calculator's boxes take blanks around a number; the file keeps the text as typed.
    const DesignFile file(
        "typed", design("", R"(" 14 ", "resistance": "75")", R"("order": 3, "form": "t")"));
    const std::string path = file.path();
    const Outcome fromFile = run({"--design", path});
    const Outcome plain = run({"-f", "14", "-r", "75", "-n", "3"});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, plain.out);
}

struct Refused {
    const char* name;
    std::string text;
    std::vector<std::string> messages; // each in the message, beside the file's name
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

class BadDesign : public testing::TestWithParam<Refused> {};

TEST_P(BadDesign, StopsWithTheFileAndFieldNamed) {
    const Refused& c = GetParam();
    const DesignFile file(c.name, c.text);
    const std::string path = file.path();
    const Outcome outcome = run({"--design", path, "--format", "json"});
    EXPECT_EQ(outcome.status, cli::kExitUsage);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(path), std::string::npos) << outcome.err;
    for (const std::string& message : c.messages) {
        EXPECT_NE(outcome.err.find(message), std::string::npos) << outcome.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadDesign,
    testing::Values(
        Refused{"Newer", R"({"format": "horomeru-design", "version": 2})", {"version 2", "newer"}},
        Refused{"UnknownMember", design(R"("cores": "T50-2")"), {"line 1", "conditions.cores"}},
        Refused{"PowerOutOfRange", design("\n\"powerW\": 1e9"), {"line 2", "conditions.powerW"}},
        Refused{"NotJson", "{\"format\": \"horomeru-design\",\n", {"line 2", "JSON"}},
        Refused{"Empty", "", {"JSON"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DesignOption, AFileThatIsNotThereIsNamed) {
    const Outcome outcome = run({"--design", "/nonexistent/lpf.horomeru", "-n", "5"});
    EXPECT_EQ(outcome.status, cli::kExitUsage);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("/nonexistent/lpf.horomeru: the design file cannot be read"),
              std::string::npos)
        << outcome.err;
}

} // namespace
