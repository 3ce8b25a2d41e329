// SPDX-License-Identifier: GPL-3.0-or-later
// The families and the band design on the command line: what is refused and why, what the reports
// carry, and the warning where a design does not match up to its operating frequency.

#include "cli/command_line.hpp"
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

// Substring test on views; an empty part is found in any text.
bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// A command line that must be refused, with the exit status it must give and a fragment its
// standard error must hold.
struct Refused {
    const char* name;
    Arguments arguments;
    int status;
    std::string_view message;
};

void PrintTo(const Refused& c, std::ostream* os) {
    *os << c.name;
}

class RefusedFamilyOrBand : public testing::TestWithParam<Refused> {};

// Only the status is checked exactly. The message need only contain the fragment, and standard
// output must stay empty.
TEST_P(RefusedFamilyOrBand, SaysWhyAndWritesNothing) {
    const Refused& c = GetParam();
    const Outcome outcome = run(c.arguments);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.out, "");
    EXPECT_TRUE(contains(outcome.err, c.message)) << outcome.err;
}

// Malformed values, unknown names and options that cannot go together exit with kUsage, such as
// --ripple without chebyshev or elliptic.
constexpr int kUsage = cli::kExitUsage;
// Values that are read correctly but fall outside what the design accepts exit with kRange, such
// as order 4 where a Chebyshev takes odd orders 3 to 9. BandNothingMeetsS2p is refused only
// because s2p is asked for. The same band printed as a table runs with status 0, as
// NothingMeetsIsSaidWithTheShortfall shows.
constexpr int kRange = cli::kExitRejectedInput;

// clang-format off
const Refused kRefused[] = {
    {"UnknownFamily",      {"-f", "7.3", "-r", "50", "-n", "5", "--family", "bessel"}, kUsage, "'bessel' is not butterworth, chebyshev or elliptic"},
    {"ChebyshevNoRipple",  {"-f", "7.3", "-r", "50", "-n", "5", "--family", "chebyshev"}, kUsage, "needs --ripple or --return-loss"},
    {"RippleAndRL",        {"-f", "7.3", "-r", "50", "-n", "5", "--family", "chebyshev", "--ripple", "0.1", "--return-loss", "20"}, kUsage, "give one"},
    {"RippleButterworth",  {"-f", "7.3", "-r", "50", "-n", "5", "--ripple", "0.1"}, kUsage, "--ripple needs --family chebyshev or elliptic"},
    {"StopbandChebyshev",  {"-f", "7.3", "-r", "50", "-n", "5", "--family", "chebyshev", "--ripple", "0.1", "--stopband-edge", "14"}, kUsage, "--stopband-edge needs --family elliptic"},
    {"EllipticNoStopband", {"-f", "7.3", "-r", "50", "-n", "5", "--family", "elliptic", "--ripple", "0.1"}, kUsage, "needs either --zeros-at"},
    {"ZerosNoOperating",   {"-f", "7.3", "-r", "50", "-n", "5", "--family", "elliptic", "--ripple", "0.1", "--zeros-at", "2,3"}, kUsage, "--zeros-at needs --operating"},
    {"ZerosMalformed",     {"-f", "7.3", "-r", "50", "-n", "5", "--family", "elliptic", "--ripple", "0.1", "--operating", "7.1", "--zeros-at", "2,,3"}, kUsage, "is not multiples"},
    {"EvenChebyshev",      {"-f", "7.3", "-r", "50", "-n", "4", "--family", "chebyshev", "--ripple", "0.1"}, kRange, "odd order from 3 to 9; got 4"},
    {"RippleTooLarge",     {"-f", "7.3", "-r", "50", "-n", "5", "--family", "chebyshev", "--ripple", "4"}, kRange, "--ripple: the ripple must be at most 3 dB"},
    {"ReturnLossTooHigh",  {"-f", "7.3", "-r", "50", "-n", "5", "--family", "chebyshev", "--return-loss", "50"}, kRange, "at most 46 dB"},
    {"ZeroBeyondRange",    {"-f", "7.3", "-r", "50", "-n", "5", "--family", "elliptic", "--ripple", "0.1", "--operating", "7.1", "--zeros-at", "2,11"}, kRange, "times the operating frequency; got 11"},
    {"WrongZeroCount",     {"-f", "7.3", "-r", "50", "-n", "7", "--family", "elliptic", "--ripple", "0.1", "--operating", "7.1", "--zeros-at", "2,3"}, kRange, "has 3 transmission zeros, not 2"},
    {"ZeroInPassband",     {"-f", "7.3", "-r", "50", "-n", "5", "--family", "elliptic", "--ripple", "0.1", "--operating", "6.5", "--zeros-at", "1.1,3"}, kRange, "times the cutoff"},
    {"StopbandBelowEdge",  {"-f", "7.3", "-r", "50", "-n", "5", "--family", "elliptic", "--ripple", "0.1", "--stopband-edge", "7"}, kRange, "the stopband edge lies from"},
    {"StopbandNotReached", {"-f", "7.3", "-r", "50", "-n", "5", "--family", "elliptic", "--ripple", "0.1", "--stopband-edge", "10", "--stopband-attenuation", "100"}, kRange, "not 100 dB"},
    {"BandWithFrequency",  {"--band", "40m", "-r", "50", "-f", "7.3"}, kUsage, "--band chooses the family, order and cutoff; it cannot go with --frequency"},
    {"BandWithFamily",     {"--band", "40m", "-r", "50", "--family", "chebyshev"}, kUsage, "cannot go with --family"},
    {"BandNoResistance",   {"--band", "40m"}, kUsage, "missing option --resistance"},
    {"BandUnknownName",    {"--band", "41m", "-r", "50"}, kUsage, "'41m' is not LOW:HIGH in MHz"},
    {"BandMalformed",      {"--band", "7:x", "-r", "50"}, kUsage, "is not LOW:HIGH"},
    {"BandUpsideDown",     {"--band", "7.2:7.0", "-r", "50"}, kRange, "the band must end above its start"},
    {"BandOverOctave",     {"--band", "7:15", "-r", "50"}, kRange, "below twice its start"},
    {"BandTooLow",         {"--band", "0.1357:0.1378", "-r", "50"}, kRange, "the band's edges lie within 1 to 1e5 MHz"},
    {"BandDbcTooLow",      {"--band", "40m", "-r", "50", "--harmonic-dbc", "5"}, kRange, "--harmonic-dbc: the harmonic attenuation must be at least 10 dB"},
    {"BandNothingMeetsS2p",{"--band", "40m", "-r", "50", "--harmonic-dbc", "150", "--format", "s2p"}, kRange, "no family meets the requirements up to order 9"},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Cases, RefusedFamilyOrBand, testing::ValuesIn(kRefused),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FamilyOnTheCommandLine, ReportsNameTheFamilyAndTheExportsCarryTheTraps) {
    const Arguments elliptic{
        "-f",       "7.3",           "-r", "50",          "-n",  "7",          "--family",
        "elliptic", "--return-loss", "20", "--operating", "7.1", "--zeros-at", "2,3,4"};
    Arguments json = elliptic;
    // The format is appended after the shared arguments, so only the report kind differs between
    // the three runs.
    json.insert(json.end(), {"--format", "json"});
    const Outcome j = run(json);
    ASSERT_EQ(j.status, 0) << j.err;
    EXPECT_TRUE(contains(j.out, "\"family\": \"elliptic\"")) << j.out;
    Arguments spice = elliptic;
    spice.insert(spice.end(), {"--format", "spice"});
    const Outcome s = run(spice);
    ASSERT_EQ(s.status, 0) << s.err;
    EXPECT_TRUE(contains(s.out, "C2 ")) << s.out; // a trap partner
    const Outcome table = run(elliptic);
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_TRUE(contains(table.out, "Elliptic")) << table.out;
    EXPECT_EQ(table.err, ""); // matched up to 7.1 MHz: no warning
}

TEST(BandOnTheCommandLine, TableAndJsonCarryTheComparisonAndTheRecommendation) {
    // --power 100 adds the ratings section to the table, alongside the comparison of all three
    // families and a recommended design.
    const Outcome table = run({"--band", "40m", "-r", "50", "--power", "100"});
    ASSERT_EQ(table.status, 0) << table.err;
    for (const std::string_view part :
         {"butterworth", "chebyshev", "elliptic", "Recommended:", "Ratings for 100 W"}) {
        EXPECT_TRUE(contains(table.out, part)) << part << "\n" << table.out;
    }
    // A band given as LOW:HIGH in MHz works like a named one. Its JSON carries the candidates, the
    // recommendation, the chosen design and the margins.
    const Outcome json = run({"--band", "7.0:7.2", "-r", "50", "--format", "json"});
    ASSERT_EQ(json.status, 0) << json.err;
    for (const std::string_view part :
         {"\"candidates\"", "\"recommended\": \"", "\"design\": {", "\"margins_db\""}) {
        EXPECT_TRUE(contains(json.out, part)) << part << "\n" << json.out;
    }
    // SPICE output from a band must hold an .ac analysis line.
    const Outcome spice = run({"--band", "40m", "-r", "50", "--format", "spice"});
    ASSERT_EQ(spice.status, 0) << spice.err;
    EXPECT_TRUE(contains(spice.out, ".ac")) << spice.out;
}

// When no family meets a demand of 150 dBc, the table still exits 0 and says so. The shortfall for
// each harmonic goes to standard error.
TEST(BandOnTheCommandLine, NothingMeetsIsSaidWithTheShortfall) {
    const Outcome table = run({"--band", "40m", "-r", "50", "--harmonic-dbc", "150"});
    EXPECT_EQ(table.status, 0);
    EXPECT_TRUE(contains(table.out, "No family meets the requirements up to order 9"));
    EXPECT_TRUE(contains(table.err, "2nd harmonic")) << table.err;
    EXPECT_TRUE(contains(table.err, "dB short")) << table.err;
}

// A cutoff at the band: the match fails below the operating frequency, the figures still come.
TEST(MatchWarning, ACutoffAtTheBandIsWarnedOfWithWhereTheCutoffShouldBe) {
    const Outcome outcome = run({"-f", "7.1", "-r", "50", "-n", "5", "--operating", "7.1"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_TRUE(contains(outcome.out, "Harmonics of 7.1 MHz")) << outcome.out;
    EXPECT_TRUE(contains(outcome.err, "warning: the return loss falls below 20 dB")) << outcome.err;
    // The window's ladder typed as 7.1 MHz has its -3 dB point at 7.0964 MHz (its 6.28 for 2 pi),
    // so its return loss falls through 20 dB at 7.0964 / 99^(1/10) = 4.482 MHz; the match up to
    // 7.1 MHz needs 7.1 x 7.1 / 4.482 = 11.25 MHz typed as the cutoff.
    EXPECT_TRUE(contains(outcome.err, "from 4.482 MHz")) << outcome.err;
    EXPECT_TRUE(contains(outcome.err, "put the cutoff at 11.25 MHz")) << outcome.err;
    // A cutoff typed at 11.3 MHz lies above the 11.25 MHz the warning asks for, so the match holds
    // up to 7.1 MHz and nothing is warned.
    const Outcome fine = run({"-f", "11.3", "-r", "50", "-n", "5", "--operating", "7.1"});
    EXPECT_EQ(fine.err, "");
    // Asking for only 3.5 dB return loss lowers the threshold the match is judged by, so a 7.3 MHz
    // cutoff raises no warning.
    const Outcome lax =
        run({"-f", "7.3", "-r", "50", "-n", "5", "--operating", "7.1", "--return-loss", "3.5"});
    EXPECT_EQ(lax.err, "");
}

// A Chebyshev ladder built from E12 parts: the ripple asked for keeps 20 dB, the parts do not.
// Its ripple edge at 7.2 MHz (ripple 0.0436 dB, the 20 dB return loss exactly) leaves no room,
// so any part off its value lowers the match inside the passband; the warning blames the parts.
TEST(MatchWarning, APassbandLostToTheBuiltPartsBlamesThePartsNotTheRipple) {
    // With E12 parts the built values differ from the design's values. That costs return loss
    // inside a passband that had no margin, so the warning names the parts.
    const Outcome built = run({"--family", "chebyshev", "--return-loss", "20", "-f", "7.2", "-r",
                               "50", "-n", "7", "--operating", "7.1", "--series", "E12"});
    EXPECT_EQ(built.status, 0) << built.err;
    EXPECT_TRUE(contains(built.err, "the parts as built lose it")) << built.err;
    EXPECT_FALSE(contains(built.err, "ripple is too large")) << built.err;
    // The same design without --series keeps its exact values, so 20 dB holds through 7.1 MHz and
    // standard error stays empty.
    const Outcome design = run({"--family", "chebyshev", "--return-loss", "20", "-f", "7.2", "-r",
                                "50", "-n", "7", "--operating", "7.1"});
    EXPECT_EQ(design.err, "");
    // A ripple of 0.5 dB is far above the 0.0436 dB that keeps 20 dB return loss, so here the
    // warning blames the ripple itself.
    const Outcome rippled = run({"--family", "chebyshev", "--ripple", "0.5", "-f", "7.2", "-r",
                                 "50", "-n", "7", "--operating", "7.1"});
    EXPECT_TRUE(contains(rippled.err, "ripple is too large")) << rippled.err;
}

} // namespace
