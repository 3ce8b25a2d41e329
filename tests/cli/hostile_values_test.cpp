// SPDX-License-Identifier: GPL-3.0-or-later
// horomeru-cli against what a hostile user types: every numeric option and every field of a sweep
// takes subnormals, -0, the largest doubles and beyond, 300-digit numbers, words and two signs,
// and answers each at once with exit 1 (out of range) or 2 (malformed) and nothing on standard
// output; the ends of every range give finite figures in every format. A hang shows as the
// test's timeout.
#include "cli/command_line.hpp"
#include "filter/input_ranges.hpp"
#include "formats/number_output.hpp"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

Outcome run(const std::vector<std::string>& arguments) {
    const std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runCommandLine(views, out, err);
    return {status, out.str(), err.str()};
}

constexpr int kRange = cli::kExitRejectedInput;
constexpr int kUsage = cli::kExitUsage;

// Where a value goes: one option's value or one field of a sweep, in an otherwise good command
// line; `whole` for the places that take a whole number.
struct Place {
    const char* name;
    bool whole;
    std::vector<std::string> (*arguments)(const std::string& value);
};

std::vector<std::string> design(std::vector<std::string> more) {
    std::vector<std::string> arguments{"-f", "7.1", "-r", "50", "-n", "5"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// clang-format off
const Place kPlaces[] = {
    {"Frequency",  false, [](const std::string& v) { return std::vector<std::string>{"-f", v, "-r", "50", "-n", "5"}; }},
    {"Resistance", false, [](const std::string& v) { return std::vector<std::string>{"-f", "7.1", "-r", v, "-n", "5"}; }},
    {"Order",      true,  [](const std::string& v) { return std::vector<std::string>{"-f", "7.1", "-r", "50", "-n", v}; }},
    {"Operating",  false, [](const std::string& v) { return design({"--operating", v}); }},
    {"Power",      false, [](const std::string& v) { return design({"--operating", "7.1", "--power", v}); }},
    {"QInductor",  false, [](const std::string& v) { return design({"--q-inductor", v}); }},
    {"QCapacitor", false, [](const std::string& v) { return design({"--q-capacitor", v}); }},
    {"SweepFrom",  false, [](const std::string& v) { return design({"--sweep", v + ":100:11"}); }},
    {"SweepTo",    false, [](const std::string& v) { return design({"--sweep", "1:" + v + ":11"}); }},
    {"SweepPoints", true, [](const std::string& v) { return design({"--sweep", "1:100:" + v}); }},
};
// clang-format on

struct Hostile {
    const char* name;
    std::string text;
    int asNumber; // the status where a number is read
    int asWhole;  // where a whole number is
};

const std::string kThreeHundredDigits = "1" + std::string(300, '0');

// clang-format off
const Hostile kHostile[] = {
    {"SmallestSubnormal", "4.9e-324",          kRange, kUsage},
    {"Subnormal",         "1e-310",            kRange, kUsage},
    {"Tiny",              "1e-300",            kRange, kUsage},
    {"Huge",              "1e308",             kRange, kUsage},
    {"BeyondDoubles",     "1.8e308",           kRange, kUsage},
    {"MinusZero",         "-0",                kRange, kRange},
    {"ThreeHundredDigits", kThreeHundredDigits, kRange, kRange},
    {"NotANumber",        "nan",               kUsage, kUsage},
    {"Infinity",          "inf",               kUsage, kUsage},
    {"TwoSigns",          "+-5",               kUsage, kUsage},
    {"TwoPluses",         "++5",               kUsage, kUsage},
};
// clang-format on

struct HostileCase {
    std::string name;
    const Place* place;
    const Hostile* value;
};

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<HostileCase> hostileCases() {
    std::vector<HostileCase> cases;
    for (const Place& place : kPlaces) {
        for (const Hostile& value : kHostile) {
            cases.push_back({std::string(place.name) + value.name, &place, &value});
        }
    }
    return cases;
}

class HostileValue : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileValue, IsRefusedAtOnceWithItsReason) {
    const HostileCase& c = GetParam();
    const Outcome outcome = run(c.place->arguments(c.value->text));
    EXPECT_EQ(outcome.status, c.place->whole ? c.value->asWhole : c.value->asNumber) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(outcome.err.starts_with("horomeru-cli: ")) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(EveryNumber, HostileValue, testing::ValuesIn(hostileCases()),
                         [](const auto& row) { return row.param.name; });

// --- The ends of the ranges ---

// A figure written as nan or inf, in any report.
const std::regex kNonFinite(R"((^|[^A-Za-z_])-?(nan|inf)([^A-Za-z_]|$))");

// The longest run of characters without a blank: no figure of the table may grow with its value.
std::size_t longestWord(const std::string& text) {
    std::size_t longest = 0;
    std::size_t current = 0;
    for (const char c : text) {
        current = (c == ' ' || c == '\n') ? 0 : current + 1;
        longest = std::max(longest, current);
    }
    return longest;
}

std::string shortest(double value) {
    return formats::shortestNumber(value);
}

struct EdgeCase {
    std::string name;
    std::vector<std::string> arguments;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<EdgeCase> edgeCases() {
    using filter::Input;
    const auto least = [](Input input) { return shortest(filter::inputRange(input).least); };
    const auto greatest = [](Input input) { return shortest(filter::inputRange(input).greatest); };
    const std::string widestSweep =
        least(Input::SweepMHz) + ":" + greatest(Input::SweepMHz) + ":101";
    std::vector<EdgeCase> cases;
    for (const int order : {2, 9}) {
        const std::string n = std::to_string(order);
        for (const bool low : {true, false}) {
            const auto end = low ? least : greatest;
            cases.push_back({std::string("Order") + n + (low ? "LeastOfEvery" : "GreatestOfEvery"),
                             {"-f",
                              end(Input::CutoffMHz),
                              "-r",
                              end(Input::ResistanceOhm),
                              "-n",
                              n,
                              "--operating",
                              end(Input::OperatingMHz),
                              "--power",
                              end(Input::PowerW),
                              "--q-inductor",
                              end(Input::Quality),
                              "--q-capacitor",
                              end(Input::Quality),
                              "--sweep",
                              widestSweep,
                              "--series",
                              "E6",
                              "--pairs",
                              "--retune"}});
        }
    }
    return cases;
}

class RangeEnds : public testing::TestWithParam<EdgeCase> {};

TEST_P(RangeEnds, GiveFiniteShortFiguresInEveryFormat) {
    for (const char* format : {"table", "csv", "json", "spice", "s2p"}) {
        std::vector<std::string> arguments = GetParam().arguments;
        arguments.insert(arguments.end(), {"--format", format});
        const Outcome outcome = run(arguments);
        ASSERT_EQ(outcome.status, 0) << format << ": " << outcome.err;
        EXPECT_FALSE(std::regex_search(outcome.out, kNonFinite)) << format << "\n" << outcome.out;
        if (std::string_view(format) == "table") {
            EXPECT_LE(longestWord(outcome.out), 24u) << outcome.out;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryNumber, RangeEnds, testing::ValuesIn(edgeCases()),
                         [](const auto& row) { return row.param.name; });

// What the tester met, each answered at once: a Q that froze the program, figures that were not
// finite, a sweep and a Q printed with 300 digits, and a second sign read as a range error.
struct Finding {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    const char* message;
};

// clang-format off
const Finding kFindings[] = {
    {"TinyQFroze",           {"-f", "7.1", "-r", "50", "-n", "2", "--q-inductor", "1e-310"},                      kRange, "the Q of the inductors must be at least 1; got 1e-310"},
    {"TinyQFrozeExact",      {"-f", "7.1", "-r", "50", "-n", "2", "--q-inductor", "5e-309", "--exact"},           kRange, "got 5e-309"},
    {"TinyQFrozeBuilt",      {"-f", "7.1", "-r", "50", "-n", "2", "--q-inductor", "4.9e-324", "--series", "E12"}, kRange, "got 4.9e-324"},
    {"TinyQGaveInfinities",  {"-f", "7.1", "-r", "50", "-n", "5", "--q-inductor", "1e-100", "--sweep", "7:7.1:2", "--format", "csv"}, kRange, "got 1e-100"},
    {"TinyQGaveSentinels",   {"-f", "7.1", "-r", "50", "-n", "5", "--q-inductor", "1e-300", "--operating", "7", "--format", "s2p"}, kRange, "got 1e-300"},
    {"SweepOf300Digits",     {"-f", "7.1", "-r", "50", "-n", "5", "--sweep", "1e-300:1e12:5"},                    kRange, "the sweep must start within 0.001 to 1e7 MHz"},
    {"TwoSignsInAFrequency", {"-f", "+-5", "-r", "50", "-n", "5"},                                                kUsage, "'+-5' is not a number"},
    {"TwoSignsInAnOrder",    {"-f", "7.1", "-r", "50", "-n", "+-3"},                                              kUsage, "'+-3' is not a whole number"},
    {"TwoSignsInASweep",     {"-f", "7.1", "-r", "50", "-n", "5", "--sweep", "+-5:1:3"},                          kUsage, "'+-5:1:3' is not FROM:TO:N"},
};
// clang-format on

void PrintTo(const Finding& c, std::ostream* os) {
    *os << c.name;
}

class FindingOfTheTester : public testing::TestWithParam<Finding> {};

TEST_P(FindingOfTheTester, IsAnsweredAtOnce) {
    const Finding& finding = GetParam();
    const Outcome outcome = run(finding.arguments);
    EXPECT_EQ(outcome.status, finding.status) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find(finding.message), std::string::npos) << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Hostile, FindingOfTheTester, testing::ValuesIn(kFindings),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
