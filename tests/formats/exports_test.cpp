// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/analysis.hpp"
#include "formats/csv_report.hpp"
#include "formats/json_report.hpp"
#include "formats/number_output.hpp"
#include "formats/spice_netlist.hpp"
#include "formats/table_report.hpp"
#include "formats/touchstone_writer.hpp"
#include "numbers/number_reading.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <complex>
#include <gtest/gtest.h>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using calc::LadderForm;
using filter::Arithmetic;

// --- Touchstone ---

struct TouchstoneCase {
    const char* name;
    int order;
    LadderForm form;
    Arithmetic arithmetic;
    double cutoffMHz;
    double resistance;
    std::optional<filter::Sweep> sweep = std::nullopt;
};

void PrintTo(const TouchstoneCase& c, std::ostream* os) {
    *os << c.name;
}

struct TouchstoneLine {
    std::string text;
    double mhz;
    std::complex<double> s11, s21, s12, s22;
};

struct TouchstoneFile {
    std::string optionLine;
    std::vector<TouchstoneLine> lines;
};

double readDouble(const std::string& text) {
    const std::optional<double> value = numbers::readDouble(text);
    EXPECT_TRUE(value) << text;
    return value.value_or(0);
}

std::complex<double> fromDbAndDegrees(double db, double degrees) {
    return std::polar(std::pow(10.0, db / 20), degrees * std::numbers::pi / 180);
}

TouchstoneFile readTouchstone(const std::string& text) {
    TouchstoneFile file;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("!")) {
            continue;
        }
        if (line.starts_with("#")) {
            EXPECT_TRUE(file.optionLine.empty()) << "a second option line";
            file.optionLine = line;
            continue;
        }
        std::istringstream fields(line);
        std::vector<double> numbers;
        for (std::string field; fields >> field;) {
            numbers.push_back(readDouble(field));
        }
        EXPECT_EQ(numbers.size(), 9u) << line;
        if (numbers.size() == 9) {
            file.lines.push_back({line, numbers[0], fromDbAndDegrees(numbers[1], numbers[2]),
                                  fromDbAndDegrees(numbers[3], numbers[4]),
                                  fromDbAndDegrees(numbers[5], numbers[6]),
                                  fromDbAndDegrees(numbers[7], numbers[8])});
        }
    }
    return file;
}

class LosslessTouchstone : public testing::TestWithParam<TouchstoneCase> {
  protected:
    void SetUp() override {
        const TouchstoneCase& c = GetParam();
        request_.order = c.order;
        request_.form = c.form;
        request_.arithmetic = c.arithmetic;
        request_.cutoffMHz = c.cutoffMHz;
        request_.resistance = c.resistance;
        request_.sweep = c.sweep;
        analysis_ = filter::analyse(request_);
        file_ = readTouchstone(formats::touchstone(analysis_, request_));
    }

    filter::AnalysisRequest request_;
    filter::Analysis analysis_;
    TouchstoneFile file_;
};

TEST_P(LosslessTouchstone, OptionLineNamesMHzDbAndTheResistance) {
    EXPECT_EQ(file_.optionLine, "# MHz S DB R " + formats::shortestNumber(request_.resistance));
}

TEST_P(LosslessTouchstone, ConservesPower) {
    for (const TouchstoneLine& line : file_.lines) {
        EXPECT_NEAR(std::norm(line.s11) + std::norm(line.s21), 1.0, 1e-9) << line.text;
    }
}

TEST_P(LosslessTouchstone, S12IsS21) {
    for (const TouchstoneLine& line : file_.lines) {
        std::istringstream fields(line.text);
        std::vector<std::string> texts;
        for (std::string field; fields >> field;) {
            texts.push_back(field);
        }
        EXPECT_EQ(texts[3], texts[5]) << line.text;
        EXPECT_EQ(texts[4], texts[6]) << line.text;
    }
}

// A lossless two-port is unitary, so S22 = -conj(S11) S21 / conj(S21): that ties the reflection
// seen from the load to the two figures seen from the source.
TEST_P(LosslessTouchstone, S22IsWhatUnitarityDemands) {
    for (const TouchstoneLine& line : file_.lines) {
        const std::complex<double> expected = -std::conj(line.s11) * line.s21 / std::conj(line.s21);
        EXPECT_NEAR(std::abs(line.s22 - expected), 0.0, 1e-9) << line.text;
    }
}

TEST_P(LosslessTouchstone, ReadsBackAsTheResponse) {
    ASSERT_EQ(file_.lines.size(), analysis_.response.size());
    for (std::size_t i = 0; i < file_.lines.size(); ++i) {
        const filter::ResponsePoint& point = analysis_.response[i];
        EXPECT_EQ(file_.lines[i].mhz, point.frequencyMHz);
        EXPECT_LE(std::abs(file_.lines[i].s21 - point.s21), 1e-12 * std::abs(point.s21))
            << file_.lines[i].text;
        EXPECT_NEAR(std::abs(file_.lines[i].s11 - point.s11), 0, 1e-12) << file_.lines[i].text;
    }
}

using enum LadderForm;
// clang-format off
const TouchstoneCase kTouchstoneCases[] = {
    {"Order2T_Window",           2, T,  Arithmetic::Window, 7.1, 50},
    {"Order3Pi_Exact",           3, Pi, Arithmetic::Exact,  100, 50},
    {"Order4T_Window_75Ohm",     4, T,  Arithmetic::Window, 1,   75},
    {"Order6T_Exact",            6, T,  Arithmetic::Exact,  28,  50},
    {"Order7Pi_Window_600Ohm",   7, Pi, Arithmetic::Window, 3.5, 600},
    {"Order8T_Window_HalfOhm",   8, T,  Arithmetic::Window, 50,  1.5},
    {"Order9T_Exact_Wide",       9, T,  Arithmetic::Exact,  10,  50, filter::Sweep{0.01, 30, 1001}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Designs, LosslessTouchstone, testing::ValuesIn(kTouchstoneCases),
                         [](const auto& row) { return std::string(row.param.name); });

// Total reflection (the ladder takes no power, so the VSWR is infinite) and a transmission of
// exactly zero, which have no finite figures: each format says that a figure is missing in its
// own way, or refuses, and none writes nan, inf or a stand-in number that reads as a figure.
class NonFiniteFigures : public testing::Test {
  protected:
    void SetUp() override {
        request_.order = 3;
        request_.cutoffMHz = 7.1;
        request_.resistance = 50;
        request_.sweep = filter::Sweep{1, 10, 2};
        analysis_ = filter::analyse(request_);
        filter::ResponsePoint& reflected = analysis_.response.front();
        reflected.s11 = -1;
        reflected.s21 = 0;
        reflected.acceptedPower = 0;
        ASSERT_TRUE(std::isinf(reflected.vswr()));
        analysis_.halfPowerMHz = std::nullopt;
    }

    static void expectNoNonFiniteWord(const std::string& text) {
        for (const char* token : {"inf", "nan", "Infinity", "NaN"}) {
            EXPECT_EQ(text.find(token), std::string::npos) << token << " in\n" << text;
        }
    }

    filter::AnalysisRequest request_;
    filter::Analysis analysis_;
};

TEST_F(NonFiniteFigures, JsonWritesNull) {
    const std::string json = formats::jsonReport(analysis_, request_);
    EXPECT_NE(json.find("\"vswr\": null"), std::string::npos) << json;
    EXPECT_NE(json.find("\"s21_db\": null"), std::string::npos) << json;
    EXPECT_NE(json.find("\"half_power_mhz\": null"), std::string::npos) << json;
    expectNoNonFiniteWord(json);
}

TEST_F(NonFiniteFigures, CsvLeavesTheCellEmpty) {
    const std::string csv = formats::csvReport(analysis_, request_);
    EXPECT_NE(csv.find("\n1,,0,0,,"), std::string::npos) << csv;
    EXPECT_NE(csv.find("\nhalf_power_mhz,\n"), std::string::npos) << csv;
    expectNoNonFiniteWord(csv);
}

TEST_F(NonFiniteFigures, TableShowsADash) {
    const std::string table = formats::tableReport(analysis_, request_, true);
    EXPECT_NE(table.find("-3 dB frequency  —"), std::string::npos) << table;
    expectNoNonFiniteWord(table);
}

TEST_F(NonFiniteFigures, TouchstoneRefusesAndSaysWhy) {
    try {
        formats::touchstone(analysis_, request_);
        ADD_FAILURE() << "a vanishing S21 was written";
    } catch (const formats::UnwritableFigure& refusal) {
        EXPECT_EQ(refusal.parameter(), "S21");
        EXPECT_EQ(refusal.frequencyMHz(), 1.0);
    }
}

// --- Ladders with traps ---

// An elliptic ladder of either form, built from E12 with its ratings, beside the Butterworth
// ladder of the same order.
class TrapReports : public testing::TestWithParam<filter::PrototypeForm> {
  protected:
    void SetUp() override {
        request_.build.capacitorSeries = filter::ESeries::E12;
        request_.operatingMHz = 7;
        request_.powerW = 100;
        request_.sweep = filter::Sweep{1, 100, 3};
        const filter::Prototype prototype = filter::cauerPrototype(5, 0.1, 1.5, GetParam());
        analysis_ = filter::analyse(filter::scalePrototype(prototype, 7.1, 50), request_);
        butterworthRequest_ = request_;
        butterworthRequest_.order = 5;
        butterworthRequest_.cutoffMHz = 7.1;
        butterworthRequest_.resistance = 50;
        butterworth_ = filter::analyse(butterworthRequest_);
    }

    bool t() const { return GetParam() == filter::PrototypeForm::T; }

    filter::AnalysisRequest request_;
    filter::Analysis analysis_;
    filter::AnalysisRequest butterworthRequest_;
    filter::Analysis butterworth_;
};

TEST_P(TrapReports, JsonNamesTheFamilyAndEachElementsArm) {
    const std::string json = formats::jsonReport(analysis_, request_);
    EXPECT_TRUE(json.starts_with("{\n  \"family\": \"elliptic\",\n  \"order\": 5,")) << json;
    std::size_t at = 0;
    for (const filter::LadderElement& element : analysis_.design.elements) {
        const std::string expected =
            "{\"name\": \"" + element.name + "\", \"arm\": " + std::to_string(element.arm) + ", ";
        at = json.find(expected, at);
        EXPECT_NE(at, std::string::npos) << expected;
    }
    const std::string plain = formats::jsonReport(butterworth_, butterworthRequest_);
    EXPECT_EQ(plain.find("\"family\""), std::string::npos);
    EXPECT_EQ(plain.find("\"arm\""), std::string::npos);
}

TEST_P(TrapReports, CsvNamesTheFamilyAndEachElementsArm) {
    const std::string csv = formats::csvReport(analysis_, request_);
    EXPECT_NE(csv.find("# design\nquantity,value\nfamily,elliptic\norder,5\n"), std::string::npos)
        << csv;
    const std::string header = "# elements\nname,arm,kind,placement,value,built,standard,"
                               "pair_first,pair_second,retuned\n";
    std::size_t at = csv.find(header);
    EXPECT_NE(at, std::string::npos) << csv;
    for (const filter::LadderElement& element : analysis_.design.elements) {
        at = csv.find("\n" + element.name + "," + std::to_string(element.arm) + ",", at);
        EXPECT_NE(at, std::string::npos) << element.name;
    }
    const std::string plain = formats::csvReport(butterworth_, butterworthRequest_);
    EXPECT_EQ(plain.find("family"), std::string::npos);
    EXPECT_NE(plain.find("# elements\nname,kind,placement,value,"), std::string::npos);
}

// A series LC to ground runs through its own node, a parallel LC shares the arm's two nodes.
TEST_P(TrapReports, NetlistWiresEachTrap) {
    const std::string netlist = formats::spiceNetlist(analysis_, request_);
    const std::vector<std::string> expected =
        t() ? std::vector<std::string>{"\nL1 in n1 ", "\nL2 n1 t2 ", "\nC2 t2 0 ",  "\nL3 n1 n2 ",
                                       "\nL4 n2 t4 ", "\nC4 t4 0 ",  "\nL5 n2 out "}
            : std::vector<std::string>{"\nC1 in 0 ",   "\nL2 in n1 ",  "\nC2 in n1 ", "\nC3 n1 0 ",
                                       "\nL4 n1 out ", "\nC4 n1 out ", "\nC5 out 0 "};
    std::size_t at = 0;
    for (const std::string& line : expected) {
        at = netlist.find(line, at);
        EXPECT_NE(at, std::string::npos) << line << " in\n" << netlist;
    }
    EXPECT_TRUE(netlist.starts_with("* Elliptic low-pass ladder, order 5, " +
                                    std::string(t() ? "T" : "Pi") +
                                    " form, passband edge 7.1 MHz, 50 ohm, exact arithmetic"))
        << netlist;
}

// The table names each trap part's partner, lists the notches, and rates every part.
TEST_P(TrapReports, TableNamesTheTrapPartners) {
    const std::string table = formats::tableReport(analysis_, request_, false);
    EXPECT_TRUE(table.starts_with("Elliptic low-pass ladder: order 5, " +
                                  std::string(t() ? "T" : "Pi") + " form, passband edge 7.1 MHz"))
        << table;
    const std::string partner = t() ? "shunt, in series with " : "series, parallel with ";
    EXPECT_NE(table.find("L2    " + partner + "C2"), std::string::npos) << table;
    EXPECT_NE(table.find("C2    " + partner + "L2"), std::string::npos) << table;
    std::vector<double> notches = filter::trapResonancesMHz(analysis_.analysed());
    std::sort(notches.begin(), notches.end());
    EXPECT_NE(table.find("  Notches          " + formats::compactNumber(notches[0], 6) + " MHz, " +
                         formats::compactNumber(notches[1], 6) + " MHz"),
              std::string::npos)
        << table;
    EXPECT_EQ(analysis_.ratings.size(), analysis_.design.elements.size());
}

INSTANTIATE_TEST_SUITE_P(Forms, TrapReports,
                         testing::Values(filter::PrototypeForm::T, filter::PrototypeForm::Pi),
                         [](const auto& row) {
                             return std::string(row.param == filter::PrototypeForm::T ? "T" : "Pi");
                         });

} // namespace
