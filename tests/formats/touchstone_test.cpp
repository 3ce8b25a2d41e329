// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/touchstone_reader.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

using formats::SMatrix;
using formats::TouchstoneData;
using formats::TouchstoneError;
using Kind = formats::TouchstoneErrorKind;
using C = std::complex<double>;

std::string describe(const formats::TouchstoneResult& result) {
    if (const auto* error = std::get_if<TouchstoneError>(&result)) {
        return formats::englishMessage(*error);
    }
    return "read without error";
}

struct Point {
    double hz;
    SMatrix s;
};

// --- Files that read ---

// 0.3 + 0.4j = 0.5 at atan2(0.4, 0.3) = 53.13010235415598 degrees = -6.020599913279624 dB.
const std::vector<Point> kOnePort = {{1e6, {C(0.3, 0.4), 0, 0, 0}}};

// Every entry differs, so a swapped S12 and S21 shows.
const std::vector<Point> kTwoPort = {
    {1e6, {C(0.1, 0.2), C(0.5, 0.6), C(0.3, 0.4), C(0.7, 0.8)}},
    {2e6, {C(-0.1, 0), C(0.25, 0.25), C(0, -0.9), C(0.05, -0.05)}},
};
// The same two-port as version 1 writes it: S11 S21 S12 S22.
#define TWO_PORT_LINES                                                                             \
    "1 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n"                                                          \
    "2 -0.1 0 0 -0.9 0.25 0.25 0.05 -0.05\n"

// A symmetric two-port for the triangular matrix formats: S12 = S21.
const std::vector<Point> kSymmetric = {
    {1e6, {C(0.1, 0.2), C(0.3, 0.4), C(0.3, 0.4), C(0.7, 0.8)}},
};

struct GoodCase {
    const char* name;
    std::string_view text;
    const char* fileName;
    int ports;
    double referenceOhm;
    int version;
    const std::vector<Point>* points;
};

void PrintTo(const GoodCase& c, std::ostream* os) {
    *os << c.name;
}

class ReadsGoodFile : public testing::TestWithParam<GoodCase> {};

TEST_P(ReadsGoodFile, GivesTheFrequenciesAndParameters) {
    const GoodCase& c = GetParam();
    const formats::TouchstoneResult result = formats::readTouchstone(c.text, c.fileName);
    const auto* data = std::get_if<TouchstoneData>(&result);
    ASSERT_NE(data, nullptr) << describe(result);
    EXPECT_EQ(data->ports, c.ports);
    EXPECT_EQ(data->referenceOhm, c.referenceOhm);
    EXPECT_EQ(data->version, c.version);
    EXPECT_FALSE(data->renormalisedFromOhm);
    ASSERT_EQ(data->frequenciesHz.size(), c.points->size());
    ASSERT_EQ(data->s.size(), c.points->size());
    for (std::size_t i = 0; i < c.points->size(); ++i) {
        const Point& expected = (*c.points)[i];
        EXPECT_DOUBLE_EQ(data->frequenciesHz[i], expected.hz) << i;
        const SMatrix& s = data->s[i];
        // MA and DB go through sin, cos and pow: a few units in the last place.
        constexpr double kTolerance = 1e-14;
        EXPECT_NEAR(std::abs(s.s11 - expected.s.s11), 0, kTolerance) << i << " S11 " << s.s11;
        EXPECT_NEAR(std::abs(s.s21 - expected.s.s21), 0, kTolerance) << i << " S21 " << s.s21;
        EXPECT_NEAR(std::abs(s.s12 - expected.s.s12), 0, kTolerance) << i << " S12 " << s.s12;
        EXPECT_NEAR(std::abs(s.s22 - expected.s.s22), 0, kTolerance) << i << " S22 " << s.s22;
    }
}

// clang-format off
const GoodCase kGoodCases[] = {
    // The option line, each of its words and their defaults (GHz S MA R 50).
    {"RealImaginaryMHz", "# MHz S RI R 50\n1 0.3 0.4\n", "a.s1p", 1, 50, 1, &kOnePort},
    {"LowerCase", "# mhz s ri r 50\n1 0.3 0.4", "a.s1p", 1, 50, 1, &kOnePort},
    {"AnyOrder", "# R 50 RI S MHz\n1 0.3 0.4\n", "a.s1p", 1, 50, 1, &kOnePort},
    {"MagnitudeAngle", "# MHz S MA R 50\n1 0.5 53.13010235415598\n", "a.s1p", 1, 50, 1, &kOnePort},
    {"DecibelAngle", "# MHz S DB R 50\n1 -6.020599913279624 53.13010235415598\n", "a.s1p", 1, 50, 1,
     &kOnePort},
    {"AngleBeyondATurn", "# MHz S MA R 50\n1 0.5 -306.86989764584402\n", "a.s1p", 1, 50, 1,
     &kOnePort},
    {"Hz", "# Hz S RI\n1000000 0.3 0.4\n", "a.s1p", 1, 50, 1, &kOnePort},
    {"kHz", "# kHz RI\n1000 0.3 0.4\n", "a.s1p", 1, 50, 1, &kOnePort},
    {"GHzByDefault", "# RI\n0.001 0.3 0.4\n", "a.s1p", 1, 50, 1, &kOnePort},
    {"NoOptionLine", "0.001 0.5 53.13010235415598\n", "a.s1p", 1, 50, 1, &kOnePort},
    {"BareOptionLine", "#\n0.001 0.5 53.13010235415598\n", "a.s1p", 1, 50, 1, &kOnePort},
    {"Reference75", "# MHz S RI R 75\n1 0.3 0.4\n", "a.s1p", 1, 75, 1, &kOnePort},
    {"ReferencePerPort", "# MHz S RI R 50 50\n" TWO_PORT_LINES, "a.s2p", 2, 50, 1, &kTwoPort},
    {"SecondOptionLineIgnored", "# MHz S RI R 50\n# GHz S MA R 75\n1 0.3 0.4\n", "a.s1p", 1, 50, 1,
     &kOnePort},
    // Layout.
    {"Comments", "! NanoVNA\n# MHz S RI R 50 ! options\n! freq S11\n1 0.3 0.4 ! point\n!end\n",
     "a.s1p", 1, 50, 1, &kOnePort},
    {"CrLfTabsBlanks", "\r\n# MHz\tS\tRI\tR\t50\r\n\r\n \t1\t0.3  0.4\t\r\n\r\n", "a.s1p", 1, 50, 1,
     &kOnePort},
    {"CrOnly", "# MHz S RI R 50\r1 0.3 0.4\r", "a.s1p", 1, 50, 1, &kOnePort},
    {"ByteOrderMark", "\xEF\xBB\xBF# MHz S RI R 50\n1 0.3 0.4\n", "a.s1p", 1, 50, 1, &kOnePort},
    {"PlusSigns", "# MHz S RI R +5.0E+01\n+1.0E+00 +3.0E-01 +4.0E-01\n", "a.s1p", 1, 50, 1,
     &kOnePort},
    {"Utf8Comment", "! 50 \xCE\xA9 \xE6\xB8\xAC\xE5\xAE\x9A\n# MHz S RI R 50\n1 0.3 0.4\n", "a.s1p",
     1, 50, 1, &kOnePort},
    {"UpperCaseExtension", "# MHz S RI R 50\n1 0.3 0.4\n", "MEAS.S1P", 1, 50, 1, &kOnePort},
    {"PortsFromCountOfThree", "# MHz S RI R 50\n1 0.3 0.4\n", "measurement.txt", 1, 50, 1,
     &kOnePort},
    {"PortsFromCountOfNine", "# MHz S RI R 50\n" TWO_PORT_LINES, "", 2, 50, 1, &kTwoPort},
    {"TwoPort", "# MHz S RI R 50\n" TWO_PORT_LINES, "filter.s2p", 2, 50, 1, &kTwoPort},
    // A frequency's numbers over several lines: an odd count starts a frequency, an even count
    // continues it.
    {"WrappedTwoPort",
     "# MHz S RI R 50\n1 0.1 0.2 0.3 0.4\n  0.5 0.6 0.7 0.8\n2 -0.1 0\n 0 -0.9\n 0.25 0.25\n"
     " 0.05 -0.05\n",
     "a.s2p", 2, 50, 1, &kTwoPort},
    {"WrappedAfterFrequency",
     "# MHz S RI R 50\n1\n0.1 0.2 0.3 0.4 0.5 0.6\n! inside\n0.7 0.8\n"
     "2 -0.1 0 0 -0.9 0.25 0.25 0.05 -0.05\n",
     "a.s2p", 2, 50, 1, &kTwoPort},
    {"WrappedPortsFromCount",
     "# MHz S RI R 50\n1 0.1 0.2 0.3 0.4\n  0.5 0.6 0.7 0.8\n2 -0.1 0 0 -0.9 0.25 0.25 0.05 -0.05\n",
     "a.ts", 2, 50, 1, &kTwoPort},
    // Version 2.
    {"Version2_21_12",
     "! v2\n[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
     "[Number of Frequencies] 2\n[Network Data]\n" TWO_PORT_LINES "[End]\n",
     "a.ts", 2, 50, 2, &kTwoPort},
    {"Version2_12_21",
     "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
     "[Number of Frequencies] 2\n[Network Data]\n1 0.1 0.2 0.5 0.6 0.3 0.4 0.7 0.8\n"
     "2 -0.1 0 0.25 0.25 0 -0.9 0.05 -0.05\n[End]\n",
     "a.ts", 2, 50, 2, &kTwoPort},
    {"Version2KeywordsAnyCase",
     "[VERSION] 2.1\n# mhz s ri\n[number of  ports] 2\n[two-port data order] 21_12\n"
     "[NUMBER OF FREQUENCIES] 2\n[network data]\n" TWO_PORT_LINES "[end]\n",
     "a.ts", 2, 50, 2, &kTwoPort},
    {"Version2Reference",
     "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
     "[Number of Frequencies] 2\n[Reference]\n75\n75\n[Network Data]\n" TWO_PORT_LINES "[End]\n",
     "a.ts", 2, 75, 2, &kTwoPort},
    {"Version2InformationAndTrailer",
     "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
     "[Number of Frequencies] 2\n[Begin Information]\n[Manufacturer] Anyone\n[End Information]\n"
     "[Network Data]\n" TWO_PORT_LINES "[End]\nanything \x01 after the end\n",
     "a.ts", 2, 50, 2, &kTwoPort},
    {"Version2OnePortWhateverTheExtension",
     "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n"
     "[Reference] 50\n[Network Data]\n1 0.3 0.4\n[End]\n",
     "a.s2p", 1, 50, 2, &kOnePort},
    {"Version2Lower",
     "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
     "[Number of Frequencies] 1\n[Matrix Format] Lower\n[Network Data]\n"
     "1 0.1 0.2\n 0.3 0.4 0.7 0.8\n[End]\n",
     "a.ts", 2, 50, 2, &kSymmetric},
    {"Version2FullAfterLower",
     "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Matrix Format] Lower\n"
     "[Two-Port Data Order] 21_12\n[Matrix Format] Full\n[Number of Frequencies] 2\n"
     "[Network Data]\n" TWO_PORT_LINES "[End]\n",
     "a.ts", 2, 50, 2, &kTwoPort},
    {"Version2Upper",
     "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Matrix Format] upper\n"
     "[Number of Frequencies] 1\n[Network Data]\n1 0.1 0.2 0.3 0.4\n 0.7 0.8\n[End]\n",
     "a.ts", 2, 50, 2, &kSymmetric},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Files, ReadsGoodFile, testing::ValuesIn(kGoodCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(ReadsGoodFile, ZeroFrequencyIsAFrequency) {
    for (const char* text : {"# Hz S RI\n0 1 0\n1 0.5 0\n", "# Hz S RI\n-0 1 0\n1 0.5 0\n"}) {
        const auto result = formats::readTouchstone(text, "dc.s1p");
        const auto* data = std::get_if<TouchstoneData>(&result);
        ASSERT_NE(data, nullptr) << describe(result);
        EXPECT_EQ(data->frequenciesHz, (std::vector<double>{0, 1})) << text;
        EXPECT_FALSE(std::signbit(data->frequenciesHz[0])) << text;
    }
}

// --- Files that do not read ---

struct BadCase {
    const char* name;
    std::string_view text;
    const char* fileName;
    Kind kind;
    std::size_t line;
};

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusesBadFile : public testing::TestWithParam<BadCase> {};

TEST_P(RefusesBadFile, NamesTheFaultAndItsLine) {
    const BadCase& c = GetParam();
    const formats::TouchstoneResult result = formats::readTouchstone(c.text, c.fileName);
    const auto* error = std::get_if<TouchstoneError>(&result);
    ASSERT_NE(error, nullptr) << "read without error";
    EXPECT_EQ(error->kind, c.kind) << formats::englishMessage(*error);
    EXPECT_EQ(error->line, c.line) << formats::englishMessage(*error);
}

#define V2_TWO_PORT_HEAD                                                                           \
    "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"

// clang-format off
const BadCase kBadCases[] = {
    {"Empty", "", "a.s1p", Kind::Empty, 0},
    {"OnlyBlanks", "\n \r\n\t\n", "a.s1p", Kind::Empty, 0},
    {"OnlyComments", "! nothing measured\n", "a.s1p", Kind::NoData, 0},
    {"OnlyOptionLine", "# MHz S RI R 50\n", "a.s1p", Kind::NoData, 0},
    {"Binary", "# MHz S RI\n1 0.3 0.4\n\x7f" "ELF\x02\x01\x01", "a.s1p", Kind::NotText, 3},
    {"CrOnlyLineNumbers", "# MHz S RI\r1 0.3 0.4\r\r2 x 0\r", "a.s1p", Kind::NotANumber, 4},
    {"NulByte", std::string_view("# MHz S RI\n1 0.3\0 0.4\n", 22), "a.s1p", Kind::NotText, 2},
    {"ControlInComment", "# MHz S RI ! \x1b[31m\n1 0.3 0.4\n", "a.s1p", Kind::NotText, 1},
    {"NotANumber", "# MHz S RI\n1 0.3 0.4\n2 0.3 abc\n", "a.s1p", Kind::NotANumber, 3},
    {"CommaDecimal", "# MHz S RI\n1 0,3 0.4\n", "a.s1p", Kind::NotANumber, 2},
    {"TwoPoints", "# MHz S RI\n1 0.3 0.4\n2 0.3.1 0.4\n", "a.s1p", Kind::NotANumber, 3},
    {"NaNText", "# MHz S RI\n1 0.3 0.4\n2 nan 0.4\n", "a.s1p", Kind::NotFinite, 3},
    {"InfinityText", "# MHz S RI\n1 0.3 -Infinity\n", "a.s1p", Kind::NotFinite, 2},
    {"Overflow", "# MHz S RI\n1 1e999 0\n", "a.s1p", Kind::NotFinite, 2},
    {"DecibelsOverflow", "# MHz S DB\n1 0 0\n2 7000 0\n", "a.s1p", Kind::ValueOutOfRange, 3},
    {"FrequencyOverflow", "# GHz S RI\n1e300 0 0\n", "a.s1p", Kind::ValueOutOfRange, 2},
    {"Unsorted", "# MHz S RI\n1 0 0\n3 0 0\n2 0 0\n", "a.s1p", Kind::UnsortedFrequency, 4},
    {"Repeated", "# MHz S RI\n1 0 0\n1 0 0\n", "a.s1p", Kind::RepeatedFrequency, 3},
    {"RepeatedAfterRounding", "# MHz S RI\n1 0 0\n1.0000000000000000001 0 0\n", "a.s1p",
     Kind::RepeatedFrequency, 3},
    {"Negative", "# MHz S RI\n-1 0 0\n", "a.s1p", Kind::NegativeFrequency, 2},
    {"OneValueShort", "# MHz S RI\n1 0.3\n", "a.s1p", Kind::WrongValueCount, 2},
    {"OneValueOver", "# MHz S RI\n1 0.3 0.4\n2 0.3 0.4 0.5\n", "a.s1p", Kind::WrongValueCount, 3},
    {"TwoValuesOver", "# MHz S RI\n1 0.3 0.4 0.5 0.6\n", "a.s1p", Kind::WrongValueCount, 2},
    {"TwoPortLineShort", "# MHz S RI\n1 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n", "a.s2p",
     Kind::WrongValueCount, 2},
    {"TwoPortPairShort", "# MHz S RI\n1 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n", "a.s2p",
     Kind::WrongValueCount, 2},
    {"TwoPortWrapTooLong", "# MHz S RI\n1 0 0 0 0\n0 0 0 0 0 0\n", "a.s2p", Kind::WrongValueCount, 3},
    {"Truncated", "# MHz S RI\n" TWO_PORT_LINES "3 0.1 0.2 0.3 0.4", "a.s2p", Kind::Truncated, 4},
    {"TruncatedInsideAPair", "# MHz S RI\n" TWO_PORT_LINES "3 0.1 0.2 0.3", "a.s2p",
     Kind::WrongValueCount, 4},
    {"TruncatedWrap", "# MHz S RI\n1 0 0 0 0\n", "a.s2p", Kind::Truncated, 2},
    {"YParameters", "# MHz Y RI R 50\n1 0 0\n", "a.s1p", Kind::UnsupportedParameter, 1},
    {"ZParameters", "! z\n# z\n1 0 0\n", "a.s1p", Kind::UnsupportedParameter, 2},
    {"HParameters", "# MHz H RI R 50\n" TWO_PORT_LINES, "a.s2p", Kind::UnsupportedParameter, 1},
    {"UnknownOption", "# MHz S XY R 50\n1 0 0\n", "a.s1p", Kind::BadOptionLine, 1},
    {"TwoUnits", "# MHz S RI GHz\n1 0 0\n", "a.s1p", Kind::BadOptionLine, 1},
    {"TwoFormats", "# MHz RI DB\n1 0 0\n", "a.s1p", Kind::BadOptionLine, 1},
    {"ReferenceMissing", "# MHz S RI R\n1 0 0\n", "a.s1p", Kind::BadReference, 1},
    {"ReferenceWord", "# MHz S RI R fifty\n1 0 0\n", "a.s1p", Kind::BadReference, 1},
    {"ReferenceZero", "# MHz S RI R 0\n1 0 0\n", "a.s1p", Kind::BadReference, 1},
    {"ReferenceNegative", "# MHz S RI R -50\n1 0 0\n", "a.s1p", Kind::BadReference, 1},
    {"ReferencesUnequal", "# MHz S RI R 50 75\n" TWO_PORT_LINES, "a.s2p", Kind::UnequalReferences, 1},
    {"OptionLineAfterData", "1 0 0\n# MHz S RI R 50\n", "a.s1p", Kind::MisplacedKeyword, 2},
    {"KeywordInVersion1", "# MHz S RI R 50\n[Number of Ports] 1\n1 0 0\n", "a.s1p",
     Kind::MisplacedKeyword, 2},
    {"ThreePortExtension", "# MHz S RI R 50\n1 0 0\n", "a.s3p", Kind::UnsupportedPortCount, 0},
    {"ThreePortFromCount",
     "# MHz S RI R 50\n1 0 0 0 0 0 0\n 0 0 0 0 0 0\n 0 0 0 0 0 0\n", "a.txt",
     Kind::UnsupportedPortCount, 2},
    {"FiveValuesFirst", "# MHz S RI R 50\n1 0 0 0 0\n", "a.txt", Kind::CannotTellPortCount, 2},
    {"Version1Noise", "# GHz S RI R 50\n" TWO_PORT_LINES "1 1.5 0.5 30 0.2\n2 1.6 0.5 31 0.2\n",
     "a.s2p", Kind::NoiseDataUnsupported, 4},
    // Version 2.
    {"Version3", "[Version] 3.0\n", "a.ts", Kind::UnsupportedVersion, 1},
    {"VersionNotFirst", "# MHz S RI\n[Version] 2.0\n", "a.ts", Kind::MisplacedKeyword, 2},
    {"NoPortCount", "[Version] 2.0\n# MHz S RI\n[Number of Frequencies] 1\n[Network Data]\n",
     "a.ts", Kind::MissingKeyword, 4},
    {"NoDataOrder",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Number of Frequencies] 2\n[Network Data]\n"
     TWO_PORT_LINES, "a.ts", Kind::MissingKeyword, 5},
    {"NoFrequencyCount", V2_TWO_PORT_HEAD "[Network Data]\n" TWO_PORT_LINES, "a.ts",
     Kind::MissingKeyword, 5},
    {"NoNetworkData", V2_TWO_PORT_HEAD "[Number of Frequencies] 2\n", "a.ts",
     Kind::MissingKeyword, 0},
    {"FewerFrequencies", V2_TWO_PORT_HEAD "[Number of Frequencies] 3\n[Network Data]\n"
     TWO_PORT_LINES "[End]\n", "a.ts", Kind::FrequencyCountMismatch, 9},
    {"MoreFrequencies", V2_TWO_PORT_HEAD "[Number of Frequencies] 1\n[Network Data]\n"
     TWO_PORT_LINES, "a.ts", Kind::FrequencyCountMismatch, 8},
    {"FourPorts", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 4\n", "a.ts",
     Kind::UnsupportedPortCount, 3},
    {"PortCountWord", "[Version] 2.0\n# MHz S RI\n[Number of Ports] two\n", "a.ts",
     Kind::BadKeywordValue, 3},
    {"BadDataOrder", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 11_22\n",
     "a.ts", Kind::BadKeywordValue, 4},
    {"BadMatrixFormat", V2_TWO_PORT_HEAD "[Matrix Format] Diagonal\n", "a.ts",
     Kind::BadKeywordValue, 5},
    {"MixedMode", V2_TWO_PORT_HEAD "[Number of Frequencies] 1\n[Mixed-Mode Order] D2,1 C2,1\n",
     "a.ts", Kind::MixedModeUnsupported, 6},
    {"NoiseFrequencies", V2_TWO_PORT_HEAD "[Number of Frequencies] 2\n"
     "[Number of Noise Frequencies] 1\n", "a.ts", Kind::NoiseDataUnsupported, 6},
    {"NoiseData", V2_TWO_PORT_HEAD "[Number of Frequencies] 2\n[Network Data]\n" TWO_PORT_LINES
     "[Noise Data]\n1 1.5 0.5 30 0.2\n[End]\n", "a.ts", Kind::NoiseDataUnsupported, 9},
    {"UnknownKeyword", V2_TWO_PORT_HEAD "[Colour] blue\n", "a.ts", Kind::UnknownKeyword, 5},
    {"UnclosedKeyword", V2_TWO_PORT_HEAD "[Number of Frequencies 2\n", "a.ts",
     Kind::UnknownKeyword, 5},
    {"ReferenceBeforePorts", "[Version] 2.0\n# MHz S RI\n[Reference] 50\n", "a.ts",
     Kind::MisplacedKeyword, 3},
    {"ReferencesDiffer", V2_TWO_PORT_HEAD "[Number of Frequencies] 2\n[Reference] 50\n 75\n",
     "a.ts", Kind::UnequalReferences, 7},
    {"ReferencesTooMany", V2_TWO_PORT_HEAD "[Number of Frequencies] 2\n[Reference] 50 50 50\n",
     "a.ts", Kind::BadKeywordValue, 6},
    {"ReferencesTooFew", V2_TWO_PORT_HEAD "[Number of Frequencies] 2\n[Reference] 50\n"
     "[Network Data]\n", "a.ts", Kind::BadReference, 7},
    {"DataBeforeNetworkData", V2_TWO_PORT_HEAD "[Number of Frequencies] 2\n" TWO_PORT_LINES,
     "a.ts", Kind::UnexpectedText, 6},
    {"SecondOptionLineV2", V2_TWO_PORT_HEAD "# GHz S MA R 50\n", "a.ts", Kind::MisplacedKeyword, 5},
    {"KeywordInsideData", V2_TWO_PORT_HEAD "[Number of Frequencies] 2\n[Network Data]\n"
     "1 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n[Number of Ports] 2\n", "a.ts", Kind::MisplacedKeyword, 8},
    {"EndBeforeData", V2_TWO_PORT_HEAD "[End]\n", "a.ts", Kind::MisplacedKeyword, 5},
    {"Version2TwoPortTruncated", V2_TWO_PORT_HEAD "[Number of Frequencies] 1\n[Network Data]\n"
     "1 0.1 0.2 0.3 0.4\n[End]\n", "a.ts", Kind::Truncated, 7},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Files, RefusesBadFile, testing::ValuesIn(kBadCases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST(RefusesBadFile, LargerThanTheLimit) {
    const std::string text(formats::kTouchstoneMaxBytes + 1, ' ');
    const auto result = formats::readTouchstone(text, "a.s1p");
    const auto* error = std::get_if<TouchstoneError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind, Kind::TooLarge);
    EXPECT_EQ(error->found, formats::kTouchstoneMaxBytes + 1);
}

// --- Messages ---

struct MessageCase {
    const char* text;
    const char* fileName;
    const char* message;
};

class EnglishMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(EnglishMessage, NamesTheLineAndWhatIsWrong) {
    const auto result = formats::readTouchstone(GetParam().text, GetParam().fileName);
    ASSERT_TRUE(std::holds_alternative<TouchstoneError>(result));
    EXPECT_EQ(formats::englishMessage(std::get<TouchstoneError>(result)), GetParam().message);
}

// clang-format off
const MessageCase kMessageCases[] = {
    {"# MHz S RI\n1 0.3 0.4\n2 0.3 abc\n", "a.s1p", "line 3: \"abc\" is not a number"},
    {"# MHz S RI\n1 0 \xE6\x95\xB0\n", "a.s1p", "line 2: \"\\xE6\\x95\\xB0\" is not a number"},
    {"# MHz S RI\n1 0 0 0 0 0 0\n", "a.s2p",
     "line 2: the file ends inside this frequency's data: 7 of 9 numbers"},
    {"# MHz S RI\n1 0 0 0 0 0 0 0 0\n2 0\n", "a.s2p",
     "line 3: 2 numbers for one frequency where 9 belong (a frequency and 4 complex pairs)"},
    {"# MHz S RI\n1 0 0\n3 0 0\n2 0 0\n", "a.s1p",
     "line 4: the frequency 2000000 Hz follows 3000000 Hz: frequencies must ascend"},
    {"# MHz Z RI R 50\n", "a.s1p", "line 1: the file holds Z parameters; only S parameters are read"},
    {"", "a.s1p", "the file is empty"},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Errors, EnglishMessage, testing::ValuesIn(kMessageCases));

TEST(EnglishMessage, EveryKindHasItsOwnText) {
    std::vector<std::string> texts;
    for (int kind = 0; kind <= static_cast<int>(Kind::RenormalisationSingular); ++kind) {
        TouchstoneError error{static_cast<Kind>(kind)};
        error.subject = "X";
        const std::string text = formats::englishMessage(error);
        EXPECT_EQ(std::find(texts.begin(), texts.end(), text), texts.end()) << text;
        EXPECT_EQ(text.find("unknown error"), std::string::npos) << kind;
        texts.push_back(text);
    }
}

// --- Reading from disk ---

class TouchstoneFile : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("touchstone_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    std::filesystem::path write(const std::string& name, std::string_view text) {
        const std::filesystem::path path = dir_ / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static const TouchstoneError* errorOf(const formats::TouchstoneResult& result) {
        return std::get_if<TouchstoneError>(&result);
    }

    std::filesystem::path dir_;
};

TEST_F(TouchstoneFile, TakesThePortCountFromTheName) {
    const auto result =
        formats::readTouchstoneFile(write("filter.S2P", "# MHz S RI R 50\n1 0 0 0 0\n 0 0 0 0\n"));
    const auto* data = std::get_if<TouchstoneData>(&result);
    ASSERT_NE(data, nullptr) << describe(result);
    EXPECT_EQ(data->ports, 2);
}

TEST_F(TouchstoneFile, MissingFileAndFolderCannotBeOpened) {
    for (const std::filesystem::path& path : {dir_ / "absent.s1p", dir_}) {
        const auto result = formats::readTouchstoneFile(path);
        ASSERT_NE(errorOf(result), nullptr) << path;
        EXPECT_EQ(errorOf(result)->kind, Kind::CannotOpen) << path;
        EXPECT_EQ(errorOf(result)->subject, path.string());
    }
}

// A 2 GiB sparse file, as `truncate -s 2G` makes: refused from its size, which the error gives
// exactly; reading it would have stopped one byte past the limit instead.
TEST_F(TouchstoneFile, RefusesAHugeFileFromItsSize) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "the browser build's file system lives in memory: no sparse 2 GiB file";
#endif
    const std::filesystem::path path = write("huge.s2p", "");
    constexpr std::uintmax_t kTwoGiB = std::uintmax_t{2} << 30;
    std::filesystem::resize_file(path, kTwoGiB);
    const auto result = formats::readTouchstoneFile(path);
    ASSERT_NE(errorOf(result), nullptr);
    EXPECT_EQ(errorOf(result)->kind, Kind::TooLarge);
    EXPECT_EQ(errorOf(result)->found, kTwoGiB);
}

// A device has no size to ask; the reader stops one byte past the limit.
TEST_F(TouchstoneFile, StopsReadingAnEndlessDevice) {
#if defined(__EMSCRIPTEN__)
    GTEST_SKIP() << "the browser build's file system has no /dev/zero";
#endif
    const auto result = formats::readTouchstoneFile("/dev/zero");
    ASSERT_NE(errorOf(result), nullptr);
    EXPECT_EQ(errorOf(result)->kind, Kind::TooLarge);
    EXPECT_GT(errorOf(result)->found, formats::kTouchstoneMaxBytes);
    EXPECT_LE(errorOf(result)->found, formats::kTouchstoneMaxBytes + (1 << 16));
}

// --- Renormalisation ---

// The scattering matrix of a two-port from its ABCD matrix, D. M. Pozar, Microwave Engineering,
// 4th ed., Wiley 2012, Table 4.2: an independent closed form for any real reference.
SMatrix fromAbcd(C a, C b, C c, C d, double z0) {
    const C delta = a + b / z0 + c * z0 + d;
    return {(a + b / z0 - c * z0 - d) / delta, 2.0 * (a * d - b * c) / delta, 2.0 / delta,
            (-a + b / z0 - c * z0 + d) / delta};
}

struct Abcd {
    C a, b, c, d;
};

Abcd series(C z) {
    return {1.0, z, 0.0, 1.0};
}

Abcd shunt(C z) {
    return {1.0, 0.0, 1.0 / z, 1.0};
}

Abcd operator*(const Abcd& x, const Abcd& y) {
    return {x.a * y.a + x.b * y.c, x.a * y.b + x.b * y.d, x.c * y.a + x.d * y.c,
            x.c * y.b + x.d * y.d};
}

struct NetworkCase {
    const char* name;
    Abcd abcd;
};

void PrintTo(const NetworkCase& c, std::ostream* os) {
    *os << c.name;
}

TouchstoneData twoPortAt(const Abcd& n, double ohm) {
    TouchstoneData data;
    data.ports = 2;
    data.referenceOhm = ohm;
    data.frequenciesHz = {7.1e6};
    data.s = {fromAbcd(n.a, n.b, n.c, n.d, ohm)};
    return data;
}

class RenormalisesTwoPort : public testing::TestWithParam<NetworkCase> {};

TEST_P(RenormalisesTwoPort, AsTheClosedFormAtTheNewReference) {
    const Abcd& n = GetParam().abcd;
    for (const double to : {75.0, 25.0, 600.0}) {
        const auto result = formats::renormalise(twoPortAt(n, 50), to);
        const auto* data = std::get_if<TouchstoneData>(&result);
        ASSERT_NE(data, nullptr) << describe(result);
        EXPECT_EQ(data->referenceOhm, to);
        EXPECT_EQ(data->renormalisedFromOhm, 50.0);
        const SMatrix expected = fromAbcd(n.a, n.b, n.c, n.d, to);
        const SMatrix& s = data->s[0];
        EXPECT_NEAR(std::abs(s.s11 - expected.s11), 0, 1e-14) << to << " S11 " << s.s11;
        EXPECT_NEAR(std::abs(s.s12 - expected.s12), 0, 1e-14) << to << " S12 " << s.s12;
        EXPECT_NEAR(std::abs(s.s21 - expected.s21), 0, 1e-14) << to << " S21 " << s.s21;
        EXPECT_NEAR(std::abs(s.s22 - expected.s22), 0, 1e-14) << to << " S22 " << s.s22;
    }
}

// clang-format off
const NetworkCase kNetworkCases[] = {
    {"Through", {1.0, 0.0, 0.0, 1.0}},
    {"SeriesResistor", series(100)},
    {"ShuntResistor", shunt(25)},
    // A resistive divider: 1 kohm in series, 100 ohm to ground; unequal S11 and S22.
    {"ResistorDivider", series(1000) * shunt(100)},
    {"Attenuator", shunt(96.25) * series(71.15) * shunt(96.25)}, // a 10 dB pi pad for 50 ohm
    {"LcLowPass", series(C(0, 55.6)) * shunt(C(0, -22.4)) * series(C(0, 55.6))},
    {"LossyResonator", series(C(2.0, 150)) * shunt(C(0.5, -80)) * series(C(3, 10))},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Networks, RenormalisesTwoPort, testing::ValuesIn(kNetworkCases),
                         [](const auto& row) { return std::string(row.param.name); });

// A load Z seen with reference R reflects (Z - R) / (Z + R).
TEST(Renormalise, OnePortLoadReflectsAsAtTheNewReference) {
    for (const C z : {C(0), C(25), C(50), C(75), C(1e9), C(30, 40), C(10, -200)}) {
        TouchstoneData data;
        data.ports = 1;
        data.referenceOhm = 50;
        data.frequenciesHz = {1e6};
        data.s = {{(z - 50.0) / (z + 50.0), 0, 0, 0}};
        const auto result = formats::renormalise(data, 75);
        const auto* out = std::get_if<TouchstoneData>(&result);
        ASSERT_NE(out, nullptr) << describe(result);
        EXPECT_NEAR(std::abs(out->s[0].s11 - (z - 75.0) / (z + 75.0)), 0, 1e-14) << z;
        EXPECT_EQ(out->s[0].s22, C(0)) << "a one-port has S11 only";
    }
}

TEST(Renormalise, BackToTheFileReferenceSaysNothing) {
    const TouchstoneData at50 = twoPortAt(series(100) * shunt(C(20, 5)), 50);
    const auto at75 = formats::renormalise(at50, 75);
    ASSERT_TRUE(std::holds_alternative<TouchstoneData>(at75));
    const auto back = formats::renormalise(std::get<TouchstoneData>(at75), 50);
    const auto* data = std::get_if<TouchstoneData>(&back);
    ASSERT_NE(data, nullptr);
    EXPECT_FALSE(data->renormalisedFromOhm);
    EXPECT_NEAR(std::abs(data->s[0].s21 - at50.s[0].s21), 0, 1e-15);
    EXPECT_NEAR(std::abs(data->s[0].s22 - at50.s[0].s22), 0, 1e-15);
}

TEST(Renormalise, RefusesAReferenceThatIsNoPositiveNumber) {
    const TouchstoneData data = twoPortAt(series(100), 50);
    for (const double ohm : {0.0, -50.0, std::nan(""), HUGE_VAL}) {
        const auto result = formats::renormalise(data, ohm);
        const auto* error = std::get_if<TouchstoneError>(&result);
        ASSERT_NE(error, nullptr) << ohm;
        EXPECT_EQ(error->kind, Kind::BadTargetReference) << ohm;
    }
}

// Gamma = (75 - 50) / (75 + 50) = 0.2, so a reflection of 5 (an active or broken measurement)
// makes 1 - Gamma S11 vanish.
TEST(Renormalise, RefusesASingularPoint) {
    TouchstoneData data;
    data.ports = 1;
    data.referenceOhm = 50;
    data.frequenciesHz = {1e6, 2e6};
    data.s = {{0.5, 0, 0, 0}, {5.0, 0, 0, 0}};
    const auto result = formats::renormalise(data, 75);
    const auto* error = std::get_if<TouchstoneError>(&result);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->kind, Kind::RenormalisationSingular);
    EXPECT_EQ(error->value, 2e6);
}

} // namespace
