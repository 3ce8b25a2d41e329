// SPDX-License-Identifier: GPL-3.0-or-later
// --measured: each file adds its comparison and fit to the table, the CSV and the JSON; a file
// that cannot be read stops the run with the file and line named and nothing on stdout.
#include "cli/command_line.hpp"
#include "filter/analysis.hpp"
#include "formats/json_reader.hpp"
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

using File = cli_test::ScratchFile;

// The 5th-order T ladder for 7.1 MHz, 50 ohm, with its middle inductor 8 % high, as an analyser
// would save it in MHz and RI: the library's own response stands in for the bench here (the
// ngspice-made measurements are in the formats tests).
std::string benchFile(int points) {
    filter::AnalysisRequest request =
        filter::windowDesignRequest(5, calc::LadderForm::T, {7.1, 50});
    filter::LadderDesign ladder = filter::analyse(request).design;
    ladder.elements[2].value *= 1.08;
    std::string text = "! NanoVNA-H4\n# MHz S RI R 50\n";
    char line[200];
    for (const double f : filter::logSpacedMHz(0.71, 71, points)) {
        const filter::ResponsePoint p = filter::respond(ladder, f);
        std::snprintf(line, sizeof line, "%.9g %.12g %.12g %.12g %.12g %.12g %.12g %.12g %.12g\n",
                      f, p.s11.real(), p.s11.imag(), p.s21.real(), p.s21.imag(), p.s21.real(),
                      p.s21.imag(), p.s11.real(), p.s11.imag());
        text += line;
    }
    return text;
}

Arguments design(Arguments more) {
    Arguments arguments{"-f", "7.1", "-r", "50", "-n", "5", "--operating", "7.05"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

TEST(MeasuredOption, TableNamesThePartThatIsOff) {
    const File file("bench.s2p", benchFile(401));
    const std::string path = file.path();
    const Outcome outcome = run(design({"--measured", path}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("Measured " + path + " (2-port, 401 points)"), std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("+8.0 %  <- most off"), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find("L3 "), std::string::npos);
}

TEST(MeasuredOption, JsonCarriesEveryFileInOrder) {
    const File first("first.s2p", benchFile(401));
    const File sparse("sparse.s2p", benchFile(11));
    const std::string a = first.path();
    const std::string b = sparse.path();
    const Outcome outcome = run(design({"--format", "json", "--measured", a, "--measured", b}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const auto parsed = formats::readJson(outcome.out);
    ASSERT_TRUE(std::holds_alternative<formats::JsonValue>(parsed)) << outcome.out;
    const formats::JsonValue* measured = std::get<formats::JsonValue>(parsed).member("measured");
    ASSERT_NE(measured, nullptr);
    ASSERT_EQ(measured->array()->size(), 2u);
    const formats::JsonValue& fit = *(*measured->array())[0].member("fit");
    EXPECT_EQ(*fit.member("verdict")->string(), "trusted");
    EXPECT_EQ(*fit.member("most_off")->string(), "L3");
    EXPECT_NEAR(*(*fit.member("parts")->array())[2].member("deviation")->number(), 0.08, 1e-4);
    const formats::JsonValue& second = (*measured->array())[1];
    EXPECT_EQ(*second.member("file")->string(), b);
    EXPECT_EQ(*second.member("fit")->member("verdict")->string(), "too_few_points");
    EXPECT_TRUE(second.member("fit")->member("most_off")->isNull());
}

TEST(MeasuredOption, CsvHasTheTwoSections) {
    const File file("bench.s2p", benchFile(401));
    const std::string path = file.path();
    const Outcome outcome = run(design({"--format", "csv", "--measured", path}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("\n# measured\nfile,ports,points,"), std::string::npos);
    EXPECT_NE(outcome.out.find("\n# measured_fit\nfile,verdict,"), std::string::npos);
    EXPECT_NE(outcome.out.find(path + ",trusted,"), std::string::npos);
    EXPECT_NE(outcome.out.find(",L3,"), std::string::npos);
}

struct BadFile {
    const char* name;
    std::string text;
    std::string said; // beside the file's name
};

void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class BadMeasuredFile : public testing::TestWithParam<BadFile> {};

TEST_P(BadMeasuredFile, NamesTheFileAndLine) {
    const File file(std::string(GetParam().name) + ".s2p", GetParam().text);
    const std::string path = file.path();
    const Outcome outcome = run(design({"--format", "json", "--measured", path}));
    EXPECT_EQ(outcome.status, cli::kExitUsage);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(path + ": " + GetParam().said), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadMeasuredFile,
    testing::Values(
        BadFile{"NotANumber", "# MHz S RI R 50\n1 0 0 1 0 1 0 0 0\n2 0 0 x 0 1 0 0 0\n", "line 3"},
        BadFile{"Unsorted", "# MHz S RI R 50\n2 0 0 1 0 1 0 0 0\n1 0 0 1 0 1 0 0 0\n", "line 3"},
        BadFile{"Truncated", "# MHz S RI R 50\n1 0 0 1 0 1 0 0 0\n2 0 0 1\n", "line 3"},
        BadFile{"Binary",
                std::string("\x7f"
                            "ELF\x02\x01\x01\0\0\0",
                            10),
                "line 1"},
        BadFile{"Empty", "", ""}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(MeasuredOption, MissingFileAndWrongFormat) {
    Outcome outcome = run(design({"--measured", "/nonexistent/bench.s2p"}));
    EXPECT_EQ(outcome.status, cli::kExitUsage);
    EXPECT_NE(outcome.err.find("/nonexistent/bench.s2p"), std::string::npos) << outcome.err;
    const File file("bench.s2p", benchFile(401));
    const std::string path = file.path();
    outcome = run(design({"--format", "spice", "--measured", path}));
    EXPECT_EQ(outcome.status, cli::kExitUsage);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("--measured goes with"), std::string::npos) << outcome.err;
}

} // namespace
