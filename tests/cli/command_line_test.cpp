// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"
#include "cli/command_line.hpp"
#include "tests/cli/run_command_line.hpp"
#include "tests/support/recording_window.hpp"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using cli_test::Arguments;
using cli_test::Outcome;
using cli_test::run;

// Prepends a valid design (7.1 MHz, 50 ohm, fifth order) to the extra arguments, so a case fails
// only through the option it adds; e.g. withDesign({"-x"}) gives seven arguments ending in "-x".
Arguments withDesign(Arguments more) {
    Arguments arguments{"-f", "7.1", "-r", "50", "-n", "5"};
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
}

// Substring search on stdout or stderr; the tests match fragments, not whole reports.
bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// --- Refused command lines ---

struct BadCase {
    const char* name;
    Arguments arguments;
    // The exit status expected: kUsage for a command line that cannot be parsed, kRange for values
    // outside the accepted range.
    int status;
    std::vector<std::string_view> messages; // each on stderr
};

// Lets GoogleTest print a failing parameter as its case name instead of a dump of its bytes.
void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class BadInvocation : public testing::TestWithParam<BadCase> {};

// Each row must exit with its status, keep stdout empty and mention every listed message on
// stderr. The usage line is checked both ways, so a range error that shows it also fails.
TEST_P(BadInvocation, ExitsWithTheReasonOnStderrAndNothingOnStdout) {
    const BadCase& c = GetParam();
    // The outcome carries the exit status and the captured stdout and stderr text.
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, c.status);
    // A refused command line must not write a partial report.
    EXPECT_EQ(outcome.out, "");
    for (const std::string_view message : c.messages) {
        EXPECT_TRUE(contains(outcome.err, message)) << "missing \"" << message << "\" in\n"
                                                    << outcome.err;
    }
    // Only a command line that cannot be understood earns the usage line.
    EXPECT_EQ(contains(outcome.err, "Usage: horomeru-cli -f MHZ -r OHM -n ORDER"),
              c.status == cli::kExitUsage)
        << outcome.err;
}

// Short names keep each table row on one line.
constexpr int kUsage = cli::kExitUsage;
// The rows below encode precedence: a malformed value wins over an out-of-range one, as
// MalformedBeatsOutOfRange shows with a zero frequency beside a non-numeric resistance. When
// several values are out of range, every reason is expected, as in BothBelowOneNamesBoth. Exponent
// forms such as "1e400" parse and reach the range check, while "inf", "nan", hexadecimal, a
// decimal comma, a unit or a leading blank are refused as malformed.
constexpr int kRange = cli::kExitRejectedInput;

// clang-format off
const BadCase kBadCases[] = {
    // Malformed: exit 2 with a usage line.
    {"NoArguments",               {},                                           kUsage, {"missing option --frequency"}},
    {"NoResistance",              {"-f", "7.1", "-n", "5"},                     kUsage, {"missing option --resistance"}},
    {"NoOrder",                   {"-f", "7.1", "-r", "50"},                    kUsage, {"missing option --order"}},
    {"UnknownLongOption",         withDesign({"--frequncy", "7"}),              kUsage, {"unknown option '--frequncy'"}},
    {"UnknownShortOption",        withDesign({"-x"}),                           kUsage, {"unknown option '-x'"}},
    {"ValueMissingAtTheEnd",      {"-f", "7.1", "-r", "50", "-n"},              kUsage, {"option '-n' needs a value"}},
    {"FlagGivenAValue",           withDesign({"--exact=yes"}),                  kUsage, {"option '--exact' takes no value"}},
    {"PositionalArgument",        withDesign({"5"}),                            kUsage, {"unexpected argument '5'"}},
    {"ArgumentAfterDoubleDash",   withDesign({"--", "-h"}),                     kUsage, {"unexpected argument '-h'"}},
    {"FrequencyWord",             {"-f", "abc", "-r", "50", "-n", "5"},         kUsage, {"--frequency: 'abc' is not a number"}},
    {"FrequencyWithUnit",         {"-f", "7.1MHz", "-r", "50", "-n", "5"},      kUsage, {"'7.1MHz' is not a number"}},
    {"FrequencyDecimalComma",     {"-f", "7,1", "-r", "50", "-n", "5"},         kUsage, {"'7,1' is not a number"}},
    {"FrequencyInfinityWord",     {"-f", "inf", "-r", "50", "-n", "5"},         kUsage, {"'inf' is not a number"}},
    {"FrequencyNotANumberWord",   {"-f", "nan", "-r", "50", "-n", "5"},         kUsage, {"'nan' is not a number"}},
    {"FrequencyHexadecimal",      {"-f", "0x10", "-r", "50", "-n", "5"},        kUsage, {"'0x10' is not a number"}},
    {"FrequencyEmpty",            {"--frequency=", "-r", "50", "-n", "5"},      kUsage, {"'' is not a number"}},
    {"ResistanceBlank",           {"-f", "7.1", "-r", " 50", "-n", "5"},        kUsage, {"--resistance: ' 50' is not a number"}},
    {"OrderNotWhole",             {"-f", "7.1", "-r", "50", "-n", "5.0"},       kUsage, {"--order: '5.0' is not a whole number"}},
    {"UnknownForm",               withDesign({"--form", "x"}),                  kUsage, {"'x' is not t or pi"}},
    {"UnknownSeries",             withDesign({"--series", "E7"}),               kUsage, {"'E7' is not a series"}},
    {"UnknownInductors",          withDesign({"--series", "E12", "--inductors", "air"}), kUsage, {"'air' is not wound or series"}},
    {"UnknownFormat",             withDesign({"--format", "xml"}),              kUsage, {"'xml' is not table, csv, json, spice or s2p"}},
    {"SweepTwoFields",            withDesign({"--sweep", "1:100"}),             kUsage, {"'1:100' is not FROM:TO:N"}},
    {"SweepPointsNotWhole",       withDesign({"--sweep", "1:100:10.5"}),        kUsage, {"'1:100:10.5' is not FROM:TO:N"}},
    {"PairsWithoutSeries",        withDesign({"--pairs"}),                      kUsage, {"--pairs needs --series"}},
    {"InductorsWithoutSeries",    withDesign({"--inductors", "series"}),        kUsage, {"--inductors needs --series"}},
    {"RetuneSeriesInductors",     withDesign({"--series", "E12", "--inductors", "series", "--retune"}), kUsage, {"cannot go with --inductors series"}},
    {"PowerWithoutOperating",     withDesign({"--power", "100"}),               kUsage, {"--power needs --operating"}},
    {"MalformedBeatsOutOfRange",  {"-f", "0", "-r", "x", "-n", "5"},            kUsage, {"--resistance: 'x' is not a number"}},
    // Well-formed but outside the accepted range: exit 1, every reason, no usage line.
    {"FrequencyBelowOne",         {"-f", "0.99", "-r", "50", "-n", "5"},        kRange, {"--frequency: the cutoff frequency must be at least 1 MHz; got 0.99"}},
    {"ResistanceZero",            {"-f", "7.1", "-r", "0", "-n", "5"},          kRange, {"--resistance: the resistance must be at least 1 ohm; got 0"}},
    {"BothBelowOneNamesBoth",     {"-f", "0.5", "-r", "0.5", "-n", "5"},        kRange, {"the cutoff frequency must be at least 1 MHz", "the resistance must be at least 1 ohm"}},
    {"FrequencyNegative",         {"-f", "-5", "-r", "50", "-n", "5"},          kRange, {"must be at least 1 MHz; got -5"}},
    {"FrequencyTooLarge",         {"-f", "2e6", "-r", "50", "-n", "5"},         kRange, {"the cutoff frequency must be at most 1e6 MHz; got 2e6"}},
    {"FrequencyBeyondDoubles",    {"-f", "1e400", "-r", "50", "-n", "5"},       kRange, {"must be at most 1e6 MHz; got 1e400"}},
    {"ResistanceUnderflows",      {"-f", "7.1", "-r", "1e-400", "-n", "5"},     kRange, {"must be at least 1 ohm; got 1e-400"}},
    {"OrderOne",                  {"-f", "7.1", "-r", "50", "-n", "1"},         kRange, {"--order: the order must be 2 to 9; got 1"}},
    {"OrderTen",                  {"-f", "7.1", "-r", "50", "-n", "10"},        kRange, {"the order must be 2 to 9; got 10"}},
    {"OrderHuge",                 {"-f", "7.1", "-r", "50", "-n", "99999999999"}, kRange, {"the order must be 2 to 9; got 99999999999"}},
    {"InductorQZero",             withDesign({"--q-inductor", "0"}),            kRange, {"--q-inductor: the Q of the inductors must be at least 1; got 0"}},
    {"CapacitorQNegative",        withDesign({"--q-capacitor", "-3"}),          kRange, {"the Q of the capacitors must be at least 1; got -3"}},
    {"OperatingZero",             withDesign({"--operating", "0"}),             kRange, {"--operating: the operating frequency must be at least 0.001 MHz; got 0"}},
    {"PowerNegative",             withDesign({"--operating", "7", "--power", "-1"}), kRange, {"--power: the power must be at least 1e-6 W; got -1"}},
    {"SweepFromZero",             withDesign({"--sweep", "0:10:11"}),           kRange, {"the sweep must start within 0.001 to 1e7 MHz"}},
    {"SweepBackwards",            withDesign({"--sweep", "100:1:11"}),          kRange, {"the sweep must end above its start"}},
    {"SweepOnePoint",             withDesign({"--sweep", "1:10:1"}),            kRange, {"the sweep must have 2 to 100001 points"}},
    {"SweepTooManyPoints",        withDesign({"--sweep", "1:10:100002"}),       kRange, {"the sweep must have 2 to 100001 points"}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, BadInvocation, testing::ValuesIn(kBadCases),
                         [](const auto& row) { return std::string(row.param.name); });

// --- Accepted command lines ---

TEST(CommandLine, HelpNamesEveryOptionAndExitStatus) {
    // Both the short and the long spelling of help must succeed with nothing on stderr.
    for (const Arguments& arguments : {Arguments{"-h"}, Arguments{"--help"}}) {
        const Outcome outcome = run(arguments);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err, "");
        // Each option name and the "Exit status" section heading must appear somewhere on stdout.
        for (const std::string_view option :
             {"--frequency", "--resistance", "--order",       "--form",     "--exact",
              "--series",    "--inductors",  "--pairs",       "--retune",   "--operating",
              "--power",     "--q-inductor", "--q-capacitor", "--sweep",    "--format",
              "--help",      "--version",    "--design",      "--measured", "Exit status"}) {
            EXPECT_TRUE(contains(outcome.out, option)) << option;
        }
    }
}

TEST(CommandLine, VersionIsOneLine) {
    const Outcome outcome = run({"--version"});
    EXPECT_EQ(outcome.status, 0);
    // The whole output must be the program name, a space, three dot-separated numbers and a single
    // newline, with nothing else.
    EXPECT_TRUE(
        std::regex_match(outcome.out, std::regex("horomeru-cli [0-9]+\\.[0-9]+\\.[0-9]+\n")))
        << outcome.out;
}

// Every GNU spelling of the same request gives the same output.
struct SpellingCase {
    const char* name;
    Arguments arguments;
};

void PrintTo(const SpellingCase& c, std::ostream* os) {
    *os << c.name;
}

// Each row below spells the same request differently: attached short values, "=" after long names,
// a shuffled order, repeats where the last one counts, upper-case words, a plus sign and
// exponents, and a trailing "--".
class Spelling : public testing::TestWithParam<SpellingCase> {};

TEST_P(Spelling, GivesTheSameOutputAsThePlainForm) {
    // The plain long-form request is the baseline; asserting its success first keeps a broken
    // baseline from reading as a spelling mismatch.
    const Outcome plain = run({"--frequency", "7.1", "--resistance", "50", "--order", "5", "--form",
                               "pi", "--format", "json"});
    const Outcome outcome = run(GetParam().arguments);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Output must match byte for byte, so each spelling must yield the same parsed values, e.g.
    // "+71e-1" must read as 7.1.
    EXPECT_EQ(outcome.out, plain.out);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Table, Spelling, testing::Values(
    SpellingCase{"ShortWithSpace",       {"-f", "7.1", "-r", "50", "-n", "5", "--form", "pi", "--format", "json"}},
    SpellingCase{"ShortAttached",        {"-f7.1", "-r50", "-n5", "--form", "pi", "--format", "json"}},
    SpellingCase{"LongWithEquals",       {"--frequency=7.1", "--resistance=50", "--order=5", "--form=pi", "--format=json"}},
    SpellingCase{"OtherOrder",           {"--format", "json", "--form", "pi", "-n", "5", "-r", "50", "-f", "7.1"}},
    SpellingCase{"LastRepeatWins",       {"-f", "3", "-f", "7.1", "-r", "50", "-n", "9", "-n", "5", "--form", "t", "--form", "pi", "--format", "json"}},
    SpellingCase{"UpperCaseWords",       {"-f", "7.1", "-r", "50", "-n", "5", "--form", "PI", "--format", "JSON"}},
    SpellingCase{"PlusSignAndExponent",  {"-f", "+71e-1", "-r", "5.0e1", "-n", "+5", "--form", "pi", "--format", "json"}},
    SpellingCase{"DoubleDashAtTheEnd",   {"-f", "7.1", "-r", "50", "-n", "5", "--form", "pi", "--format", "json", "--"}}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

// What each format and option adds to the output.
struct GoodCase {
    const char* name;
    Arguments arguments;
    // Fragments that must appear on stdout, and fragments that must not.
    std::vector<std::string_view> present;
    std::vector<std::string_view> absent;
};

void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << c.name;
}

class GoodInvocation : public testing::TestWithParam<GoodCase> {};

// Accepted command lines must exit 0 and write their report to stdout; the present and absent
// lists then test which sections each format or option adds.
TEST_P(GoodInvocation, WritesTheReportAndNothingOnStderr) {
    const GoodCase& c = GetParam();
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Nothing but the warning of a match that fails below the operating frequency (a cutoff at
    // the band, as several cases here have): the report is written all the same.
    EXPECT_TRUE(std::regex_match(outcome.err, std::regex("(horomeru-cli: warning: [^\n]*\n)?")))
        << outcome.err;
    for (const std::string_view text : c.present) {
        EXPECT_TRUE(contains(outcome.out, text)) << "missing \"" << text << "\" in\n"
                                                 << outcome.out;
    }
    // Absent fragments show that sections appear only on request: without --series there is no "As
    // built", without --operating no harmonics or ratings, and a lossless design writes no RLOSS
    // resistors in SPICE.
    for (const std::string_view text : c.absent) {
        EXPECT_FALSE(contains(outcome.out, text)) << "unexpected \"" << text << "\" in\n"
                                                  << outcome.out;
    }
}

// clang-format off
const GoodCase kGoodCases[] = {
    {"TableByDefault",        withDesign({}),
        {"Butterworth low-pass ladder: order 5, T form, cutoff 7.1 MHz, 50 Ω", "Window arithmetic",
         "L1    series    .69 µH", "-3 dB frequency"},
        {"As built", "Harmonics", "Ratings", "Sweep:"}},
    {"TableExact",            withDesign({"--exact"}),
        {"Exact arithmetic", "L1    series  0.6927 µH"}, {"Window arithmetic"}},
    {"TableAsBuilt",          withDesign({"--series", "E12"}),
        {"As built", "Built from E12", "wound"}, {}},
    {"TableOperatingAndPower", withDesign({"--operating", "7.1", "--power", "100"}),
        {"Passband match", "Harmonics of 7.1 MHz:", "Ratings for 100 W, the largest from 0 to 7.1 MHz:", "V rms"}, {}},
    {"TableLosses",           withDesign({"--q-inductor", "100", "--q-capacitor", "1000"}),
        {"Losses: inductor Q 100, capacitor Q 1000."}, {}},
    {"TableResponseWithSweep", withDesign({"--sweep", "1:100:3"}),
        {"Sweep:", "S21 dB", "VSWR"}, {}},
    {"Csv",                   withDesign({"--format", "csv"}),
        {"# design\nquantity,value\norder,5\n", "\n# elements\n", "\n# response\n"}, {"# harmonics", "# ratings"}},
    {"CsvWithEverything",     withDesign({"--format", "csv", "--series", "E24", "--operating", "7", "--power", "5"}),
        {"series,E24", "\n# harmonics\nmultiple,mhz,attenuation_db,below_carrier_db\n2,14,", "\n# ratings\n"}, {}},
    {"Json",                  withDesign({"--format", "json"}),
        {"{\n  \"order\": 5,", "\"cutoff_mhz\": 7.1", "\"elements\": [", "\"response\": ["}, {"\"harmonics\"", "\"ratings\""}},
    {"Spice",                 withDesign({"--format", "spice"}),
        {"\nV1 src 0 DC 0 AC 2\nRS src in 50\nL1 in n1 ", "\nRL out 0 50\n.ac dec 100 ", "\n.end\n"}, {"RLOSS"}},
    {"SpiceLossy",            withDesign({"--format", "spice", "--q-inductor", "100"}),
        {"RLOSS_L1 L1_loss n1 r={2*pi*max(hertz,710000)*"}, {"RLOSS_C2"}},
    {"Touchstone",            withDesign({"--format", "s2p"}),
        {"\n# MHz S DB R 50\n0.71 "}, {}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, GoodInvocation, testing::ValuesIn(kGoodCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Counts the data lines of a Touchstone sweep to show that each requested point becomes exactly
// one line.
TEST(CommandLine, SweepGivesOneTouchstoneLinePerPoint) {
    // The sweep asks for 1001 points from 1 to 100 MHz. Every output line that is neither a "!"
    // comment nor the "#" option line counts as one data line.
    const Outcome outcome = run(withDesign({"--format", "s2p", "--sweep", "1:100:1001"}));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    std::istringstream lines(outcome.out);
    int data = 0;
    for (std::string line; std::getline(lines, line);) {
        // The bool of the condition adds 0 or 1.
        data += !line.starts_with("!") && !line.starts_with("#");
    }
    EXPECT_EQ(data, 1001);
}

// --- The table against the window ---

struct WindowCase {
    const char* name;
    // Frequency and resistance as text, fed unchanged to both the window and the command line.
    const char* frequency;
    const char* resistance;
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

class TableAgainstWindow : public testing::TestWithParam<WindowCase> {};

// Element name to "value unit" from the table's part rows.
std::map<std::string, std::string> partValues(const std::string& table) {
    // Static, so the pattern is compiled once across calls.
    static const std::regex kRow("^([LC][0-9])  +(series|shunt)  +(\\S+ (µH|pF))");
    std::map<std::string, std::string> values;
    std::istringstream lines(table);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_search(line, match, kRow)) {
            // match[1] is the element name and match[3] the value with its unit; a repeated name
            // keeps the last row.
            values[match[1]] = match[3];
        }
    }
    return values;
}

// For every order, fills the window through CalculationRun and runs the command line once per
// ladder form. It then checks that each slot's box text plus unit equals the table value of every
// element the slot stands for.
TEST_P(TableAgainstWindow, ShowsTheBoxTextsOfEveryOrderAndForm) {
    const WindowCase& c = GetParam();
    for (const calc::ResultPlan& plan : calc::allPlans()) {
        // A fresh window per plan, so texts from one order cannot leak into the next.
        RecordingWindow window(c.frequency, c.resistance);
        // The run object must convert to true for these accepted inputs before its box texts are
        // used.
        ASSERT_TRUE(calc::CalculationRun(plan, window));
        const std::string order = std::to_string(plan.order);
        std::map<calc::LadderForm, std::map<std::string, std::string>> tables;
        // Both forms are run even for even orders; their plans hold only T slots, so the Pi table
        // goes unread.
        for (const auto& [form, name] :
             {std::pair{calc::LadderForm::T, "t"}, std::pair{calc::LadderForm::Pi, "pi"}}) {
            const Outcome outcome =
                run({"-f", c.frequency, "-r", c.resistance, "-n", order, "--form", name});
            ASSERT_EQ(outcome.status, 0) << outcome.err;
            // Only part rows survive partValues, so the table's headers and response lines are
            // ignored.
            tables[form] = partValues(outcome.out);
        }
        for (const calc::ResultSlot& slot : plan.resultSlots) {
            // The table writes a space before the unit, e.g. ".69 µH", so the box text gets the
            // same suffix.
            const std::string unit = slot.kind == calc::ElementKind::Inductor ? " µH" : " pF";
            // operator[] inserts an empty text for a box the run never wrote, so expected becomes
            // the bare unit and the comparison fails instead of throwing.
            const std::string expected = window.texts[std::string(slot.box)] + unit;
            // The mirror is empty for a slot that stands for one element, and that name is
            // skipped.
            for (const std::string_view element : {slot.element, slot.mirror}) {
                if (!element.empty()) {
                    // A missing table row also reads as an empty string here, so it shows up as a
                    // mismatch that names the order, element and box.
                    EXPECT_EQ(tables[slot.ladder][std::string(element)], expected)
                        << "order " << plan.order << " " << element << " (" << slot.box << ")";
                }
            }
        }
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Designs, TableAgainstWindow, testing::Values(
    WindowCase{"At100MHz50Ohm", "100",   "50"},
    WindowCase{"At7MHz50Ohm",   "7.1",   "50"},
    WindowCase{"AtOneAndOne",   "1",     "1"},
    WindowCase{"At3MHz600Ohm",  "3.5",   "600"},
    WindowCase{"At1296MHz75Ohm", "1296.5", "75"}),
    [](const auto& row) { return std::string(row.param.name); });
// clang-format on

} // namespace
