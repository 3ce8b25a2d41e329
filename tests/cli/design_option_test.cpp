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
                   std::string_view orderAndForm = R"("order": 7, "form": "pi")",
                   std::string_view members = "") {
    // Version 1 is written here, and a file holding version 2 is refused as newer, so every table
    // row depends on this number staying one the reader accepts.
    return std::string(R"({"format": "horomeru-design", "version": 1, "inputs": {"frequency": )") +
           std::string(inputs) + "}, " + std::string(orderAndForm) + R"(, "conditions": {)" +
           std::string(conditions) + R"(}, "note": "bench")" + std::string(members) + "}";
}

// One row of the DesignOption table: the file built from conditions and members, run with extra
// after it, must print exactly what the expected plain options print.
struct Equivalent {
    const char* name;
    std::string conditions;
    Arguments extra;          // given beside --design
    Arguments expected;       // the plain options the run must equal
    std::string members = {}; // top-level members beside "conditions": a family, a band
};

// Lets GoogleTest show a row by its name in failure output instead of dumping the struct's bytes.
void PrintTo(const Equivalent& c, std::ostream* os) {
    *os << c.name;
}

class DesignOption : public testing::TestWithParam<Equivalent> {};

// Runs the program twice, once from the file and once from plain options, and demands the same
// status, standard error and standard output.
TEST_P(DesignOption, GivesTheReportOfTheOptionsItHolds) {
    const Equivalent& c = GetParam();
    // These inputs repeat design's defaults. So every row's file holds frequency 7.1, resistance
    // 50, order 7 and form pi, which is why each expected list starts with those four options.
    // Only conditions and members differ between rows.
    const DesignFile file(c.name, design(c.conditions, R"("7.1", "resistance": "50")",
                                         R"("order": 7, "form": "pi")", c.members));
    const std::string path = file.path();
    // Both runs ask for JSON, so every figure that report carries is compared. The row's extra
    // options are appended after the file so that they come later on the command line.
    Arguments arguments{"--design", path, "--format", "json"};
    arguments.insert(arguments.end(), c.extra.begin(), c.extra.end());
    Arguments plain{"--format", "json"};
    plain.insert(plain.end(), c.expected.begin(), c.expected.end());
    const Outcome fromFile = run(arguments);
    const Outcome fromOptions = run(plain);
    // The plain run is asserted first because a failing reference would make the comparison
    // meaningless. The file run is only expected to succeed, so a mismatch still prints both
    // outputs below.
    ASSERT_EQ(fromOptions.status, 0) << fromOptions.err;
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.err, fromOptions.err); // the same warnings, if any
    EXPECT_EQ(fromFile.out, fromOptions.out);
}

// Each row pairs file members with options: operatingMHz with --operating, powerW with --power,
// capacitorSeries with --series, an inductorSeries equal to it with --inductors series, a null one
// with no option, and true flags with bare --pairs and --retune. A family or band member comes
// through the members column instead. Band expects no -f or -n because the band chooses them.
// BandSetAside expects the file's frequency 7.1 back once -n 5 sets the band aside. The lambda
// turns each row's name into the test name, so names must be unique identifiers.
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
                    "--power", "5", "--series", "E6"}},
        Equivalent{"CoreAndMonteCarlo",
                   R"("operatingMHz": 7.05, "core": "auto", "mix": 6, "toleranceCPercent": 2,
                      "toleranceLPercent": 3, "distribution": "uniform", "trials": 50,
                      "seed": "18446744073709551615", "min2f0Db": 40, "min3f0Db": 50,
                      "minReturnLossDb": 18)",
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
                    "--core",
                    "auto",
                    "--mix",
                    "6",
                    "--tolerance-c",
                    "2",
                    "--tolerance-l",
                    "3",
                    "--distribution",
                    "uniform",
                    "--trials",
                    "50",
                    "--seed",
                    "18446744073709551615",
                    "--min-2f0",
                    "40",
                    "--min-3f0",
                    "50",
                    "--min-return-loss",
                    "18"}},
        Equivalent{"NamedCoreOverridden",
                   R"("core": "T50-2")",
                   {"--core", "T68-6"},
                   {"-f", "7.1", "-r", "50", "-n", "7", "--form", "pi", "--core", "T68-6"}},
        Equivalent{"Chebyshev",
                   R"("operatingMHz": 7.05)",
                   {},
                   {"-f", "7.1", "-r", "50", "-n", "7", "--form", "pi", "--operating", "7.05",
                    "--family", "chebyshev", "--ripple", "0.1"},
                   R"(, "family": {"name": "chebyshev", "rippleDb": 0.1})"},
        Equivalent{
            "EllipticZeros",
            R"("operatingMHz": 7.05)",
            {},
            {"-f", "7.1", "-r", "50", "-n", "7", "--form", "pi", "--operating", "7.05", "--family",
             "elliptic", "--return-loss", "20", "--zeros-at", "2,3,4.5"},
            R"(, "family": {"name": "elliptic", "returnLossDb": 20, "zerosAt": [2, 3, 4.5]})"},
        // A family given on the command line replaces the file's with its ripple.
        Equivalent{"FamilyOverridden",
                   "",
                   {"--family", "butterworth"},
                   {"-f", "7.1", "-r", "50", "-n", "7", "--form", "pi"},
                   R"(, "family": {"name": "chebyshev", "rippleDb": 0.1})"},
        // A band chooses the order and cutoff, as --band does; -n given sets the band aside.
        Equivalent{"Band",
                   "",
                   {},
                   {"-r", "50", "--form", "pi", "--band", "40m", "--harmonic-dbc", "55",
                    "--return-loss", "18"},
                   R"(, "band": {"name": "40m", "harmonicDbc": 55, "returnLossDb": 18})"},
        Equivalent{"BandSetAside",
                   "",
                   {"-n", "5"},
                   {"-f", "7.1", "-r", "50", "-n", "5", "--form", "pi"},
                   R"(, "band": {"name": "7:7.3"})"}),
    [](const auto& test) { return std::string(test.param.name); });

// The plain run gives neither --form nor --format, so it uses its defaults. Equal output then
// needs the file's form t and the default table to match what those defaults print.
TEST(DesignOption, ReadsTheInputsAsTheCalculatorDoes) {
    // The calculator's boxes take blanks around a number; the file keeps the text as typed.
    const DesignFile file(
        "typed", design("", R"(" 14 ", "resistance": "75")", R"("order": 3, "form": "t")"));
    const std::string path = file.path();
    // The frequency " 14 " with blanks around it must be read as 14, the same as -f 14. Only
    // standard output is compared here, not standard error.
    const Outcome fromFile = run({"--design", path});
    const Outcome plain = run({"-f", "14", "-r", "75", "-n", "3"});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, plain.out);
}

// A file text that must be refused; the program stops on it.
struct Refused {
    const char* name;
    std::string text;
    std::vector<std::string> messages; // each in the message, beside the file's name
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

class BadDesign : public testing::TestWithParam<Refused> {};

// A refused file exits with the usage status, prints nothing on standard output, and names the
// file's path in standard error. Each expected fragment is searched for separately, so their order
// in the message is not checked.
TEST_P(BadDesign, StopsWithTheFileAndFieldNamed) {
    const Refused& c = GetParam();
    const DesignFile file(c.name, c.text);
    const std::string path = file.path();
    const Outcome outcome = run({"--design", path, "--format", "json"});
    // Usage is expected even where the fault is a value out of range, as in PowerOutOfRange. A
    // value out of range typed as an option exits with the range status instead.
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
        Refused{"CoreUnknown", design(R"("core": "T50-99")"), {"conditions.core", "T50-99"}},
        Refused{"FamilyUnknown",
                design("", R"("7.1", "resistance": "50")", R"("order": 7, "form": "pi")",
                       R"(, "family": {"name": "bessel"})"),
                {"family.name", "bessel"}},
        Refused{"NotJson", "{\"format\": \"horomeru-design\",\n", {"line 2", "JSON"}},
        Refused{"Empty", "", {"JSON"}}),
    [](const auto& test) { return std::string(test.param.name); });

// The path does not exist, so the failure to read it is reported as the path, a colon and the
// message. -n 5 is present but does not change that outcome.
TEST(DesignOption, AFileThatIsNotThereIsNamed) {
    const Outcome outcome = run({"--design", "/nonexistent/lpf.horomeru", "-n", "5"});
    EXPECT_EQ(outcome.status, cli::kExitUsage);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("/nonexistent/lpf.horomeru: the design file cannot be read"),
              std::string::npos)
        << outcome.err;
}

} // namespace
