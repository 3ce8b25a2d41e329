// SPDX-License-Identifier: GPL-3.0-or-later
// A measurement whose fault is known: ngspice simulates our own netlist of a ladder with one part
// changed, the test writes what it computes as a Touchstone file (as an analyser would, in its
// own reference resistance where the case asks), and the fit must name that part and its change.
// Set HOROMERU_MEASUREMENT_OUT to a folder to keep the files (the README's screenshot uses one).

#include "filter/analysis.hpp"
#include "filter/measured_fit.hpp"
#include "formats/measured_report.hpp"
#include "formats/spice_netlist.hpp"
#include "formats/touchstone_reader.hpp"
#include "numbers/number_reading.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using calc::LadderForm;

struct KnownFault {
    const char* name;
    int order;
    LadderForm form;
    double cutoffMHz;
    double resistance;
    std::size_t part; // index of the element changed
    const char* partName;
    double factor;        // its value in the built filter over the as-built value
    double fileReference; // the analyser's reference resistance
    std::optional<filter::ESeries> series = std::nullopt;
    double inductorQ = 0;
    std::optional<double> operatingMHz = std::nullopt; // default: 0.95 times the cutoff
    const char* core = nullptr;                        // inductors wound on this toroid
    int extraTurns = 0; // the part wound with this many turns more than planned (not `factor`)
};

void PrintTo(const KnownFault& c, std::ostream* os) {
    *os << c.name;
}

filter::AnalysisRequest requestFor(const KnownFault& c) {
    filter::AnalysisRequest request;
    request.order = c.order;
    request.form = c.form;
    request.cutoffMHz = c.cutoffMHz;
    request.resistance = c.resistance;
    request.build.capacitorSeries = c.series;
    request.losses.inductorQ = c.inductorQ;
    request.operatingMHz = c.operatingMHz.value_or(c.cutoffMHz * 0.95);
    if (c.core != nullptr) {
        request.winding = filter::CoreRequest{filter::findCore(c.core), 2};
    }
    // Two decades, 200 points a decade, as a NanoVNA-H4 sweeps in segments.
    request.sweep = filter::Sweep{c.cutoffMHz / 10, c.cutoffMHz * 10, 401};
    return request;
}

class Scratch {
  public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "measured-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~Scratch() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::vector<double> numbersOf(const std::string& line) {
    std::vector<double> values;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        const auto read = numbers::readDouble(word);
        if (!read) {
            return {};
        }
        values.push_back(*read);
    }
    return values;
}

// The Touchstone text of what ngspice computes for the netlist: V(out) is S21 and V(in) - 1 is
// S11 (the source's 2 V behind RS), written as an analyser writes a two-port in RI.
filter::Measurement simulate(const std::string& netlist, const Scratch& scratch) {
    std::string deck;
    std::istringstream lines(netlist);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with(".print") && !line.starts_with(".end")) {
            deck += line + "\n";
        }
    }
    deck += ".control\nset wr_singlescale\nset numdgt=12\nrun\nwrdata measured.txt v(out) v(in)\n"
            ".endc\n.end\n";
    std::ofstream(scratch.path() / "ladder.cir") << deck;
    const std::string command =
        "cd '" + scratch.path().string() + "' && ngspice -b ladder.cir >ngspice.log 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());
    std::ifstream data(scratch.path() / "measured.txt");
    filter::Measurement measurement;
    while (std::getline(data, line)) {
        const std::vector<double> v = numbersOf(line);
        if (v.size() == 5) {
            measurement.points.push_back({v[0] / 1e6, {v[3] - 1, v[4]}, {v[1], v[2]}});
        }
    }
    if (measurement.points.size() < 2) {
        throw std::runtime_error("ngspice computed nothing; see " +
                                 (scratch.path() / "ngspice.log").string());
    }
    return measurement;
}

std::string touchstoneText(const formats::TouchstoneData& data) {
    std::string text = "! simulated by ngspice from a netlist with one part changed\n";
    text += "# Hz S RI R " + std::to_string(data.referenceOhm) + "\n";
    char line[256];
    for (std::size_t k = 0; k < data.frequenciesHz.size(); ++k) {
        const formats::SMatrix& s = data.s[k];
        std::snprintf(line, sizeof line, "%.9e %.12e %.12e %.12e %.12e %.12e %.12e %.12e %.12e\n",
                      data.frequenciesHz[k], s.s11.real(), s.s11.imag(), s.s21.real(), s.s21.imag(),
                      s.s12.real(), s.s12.imag(), s.s22.real(), s.s22.imag());
        text += line;
    }
    return text;
}

// The measurement as an analyser in `reference` ohm would save it.
std::filesystem::path writeFile(const filter::Measurement& measurement, double resistance,
                                double reference, const std::filesystem::path& path) {
    formats::TouchstoneData data;
    data.ports = 2;
    data.referenceOhm = resistance;
    for (const filter::MeasuredPoint& point : measurement.points) {
        data.frequenciesHz.push_back(point.frequencyMHz * 1e6);
        // A symmetric ladder's S22 is its S11; an asymmetric one's does not enter the fit.
        data.s.push_back({point.s11, point.s21, point.s21, point.s11});
    }
    if (reference != resistance) {
        data = std::get<formats::TouchstoneData>(formats::renormalise(data, reference));
    }
    std::ofstream(path, std::ios::binary) << touchstoneText(data);
    return path;
}

class KnownFaults : public testing::TestWithParam<KnownFault> {};

TEST_P(KnownFaults, TheFitNamesThePartAndItsChange) {
    const KnownFault& c = GetParam();
    const filter::AnalysisRequest request = requestFor(c);
    const filter::Analysis analysis = filter::analyse(request);
    ASSERT_EQ(analysis.analysed().elements.at(c.part).name, c.partName);

    // The filter on the bench: the as-built ladder with one part off.
    filter::Analysis bench = analysis;
    filter::LadderDesign& benchLadder = bench.built ? bench.built->ladder : bench.design;
    double factor = c.factor;
    int plannedTurns = 0;
    if (c.extraTurns != 0) {
        // L = AL N^2 / 10^4 (Micrometals' definition of AL): N + k turns give ((N + k) / N)^2.
        ASSERT_TRUE(analysis.wound.has_value());
        for (const filter::WoundInductor& inductor : analysis.wound->inductors) {
            if (inductor.element == c.part) {
                plannedTurns = inductor.plan.turns;
            }
        }
        ASSERT_GT(plannedTurns, 0);
        factor = std::pow(static_cast<double>(plannedTurns + c.extraTurns) / plannedTurns, 2);
    }
    benchLadder.elements[c.part].value *= factor;
    const Scratch scratch;
    const filter::Measurement simulated = simulate(formats::spiceNetlist(bench, request), scratch);
    std::filesystem::path file = scratch.path() / (std::string(c.name) + ".s2p");
    if (const char* keep = std::getenv("HOROMERU_MEASUREMENT_OUT")) {
        file = std::filesystem::path(keep) / (std::string(c.name) + ".s2p");
    }
    writeFile(simulated, c.resistance, c.fileReference, file);

    const auto measured = formats::measureFile(file, analysis, request);
    ASSERT_TRUE(std::holds_alternative<formats::MeasuredResult>(measured))
        << std::get<std::string>(measured);
    const formats::MeasuredResult& result = std::get<formats::MeasuredResult>(measured);
    EXPECT_EQ(result.renormalisedFromOhm.has_value(), c.fileReference != c.resistance);
    const filter::MeasuredFit& fit = result.fit;
    EXPECT_EQ(fit.verdict, filter::FitVerdict::Trusted) << formats::fitVerdictText(fit);
    ASSERT_TRUE(fit.mostOff.has_value());
    EXPECT_EQ(fit.parts[*fit.mostOff].name, c.partName);
    for (std::size_t k = 0; k < fit.parts.size(); ++k) {
        // ngspice's 12 digits and the file's are all the noise there is.
        const double expected = k == c.part ? factor - 1 : 0.0;
        EXPECT_NEAR(fit.parts[k].deviation(), expected, 2e-3) << fit.parts[k].name;
        if (c.core == nullptr || fit.parts[k].kind != filter::ElementKind::Inductor) {
            EXPECT_FALSE(fit.parts[k].turnsOff.has_value()) << fit.parts[k].name;
        } else {
            // Every other winding is within half a turn of its plan.
            EXPECT_EQ(fit.parts[k].turnsOff,
                      k == c.part ? std::optional(c.extraTurns) : std::nullopt)
                << fit.parts[k].name;
            EXPECT_EQ(fit.parts[k].core, c.core);
        }
    }
    if (c.extraTurns != 0) {
        const std::string hint = formats::turnsHint(fit.parts[c.part]);
        EXPECT_EQ(hint, (c.extraTurns == 1
                             ? std::string("about one turn too many on ")
                             : "about " + std::to_string(-c.extraTurns) + " turns too few on ") +
                            c.core);
        EXPECT_NE(formats::measuredTable({result}, analysis).find(c.partName + std::string(" ")),
                  std::string::npos);
        EXPECT_NE(formats::measuredTable({result}, analysis).find(hint), std::string::npos);
        EXPECT_NE(formats::measuredCsv({result}).find("," + std::string(c.core) + "," +
                                                      std::to_string(c.extraTurns) + "\n"),
                  std::string::npos);
        EXPECT_NE(
            formats::measuredJson({result}).find("\"turns_off\": " + std::to_string(c.extraTurns)),
            std::string::npos);
    }
    EXPECT_LT(fit.residualAfter, 1e-4);
    EXPECT_GT(fit.residualBefore, 10 * fit.residualAfter);
    std::cout << formats::measuredTable({result}, analysis);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Bench, KnownFaults, testing::Values(
    // The middle inductor of a 40 m filter 8 % high (about one turn too many on a T-50-2); the
    // cutoff at 10 MHz, clear of the band's top, as a 40 m filter is built.
    KnownFault{"L3_plus_8_percent", 5, LadderForm::T, 10, 50, 2, "L3", 1.08, 50, std::nullopt, 0,
               7.1},
    // Wound on toroids: the fit says the fault in whole turns.
    KnownFault{"L3_one_turn_too_many_T50_2", 5, LadderForm::T, 10, 50, 2, "L3", 1, 50,
               std::nullopt, 0, 7.1, "T-50-2", 1},
    KnownFault{"L1_two_turns_too_few_T68_2", 7, LadderForm::T, 5, 50, 0, "L1", 1, 50,
               std::nullopt, 0, 3.6, "T-68-2", -2},
    // A 75-ohm design measured by a 50-ohm analyser: the file is renormalised before the fit.
    KnownFault{"C5_minus_10_percent_75_ohm", 7, LadderForm::Pi, 14.2, 75, 4, "C5", 0.90, 50},
    // Standard capacitors and lossy inductors: the fit starts from the as-built values, with Q.
    KnownFault{"C2_plus_5_percent_E12_Q150", 5, LadderForm::T, 3.6, 50, 1, "C2", 1.05, 50,
               filter::ESeries::E12, 150}),
    [](const auto& test) { return std::string(test.param.name); });
// clang-format on

filter::AnalysisRequest fortyMetres() {
    return requestFor(KnownFault{"", 5, LadderForm::T, 7.1, 50, 0, "", 1, 50});
}

// The design itself as a measurement: what the library computes, at `points` frequencies.
filter::Measurement designAsMeasured(const filter::Analysis& analysis, double from, double to,
                                     int points) {
    filter::Measurement measurement;
    for (const double f : filter::logSpacedMHz(from, to, points)) {
        const filter::ResponsePoint point = filter::respond(analysis.analysed(), f);
        measurement.points.push_back({f, point.s11, point.s21});
    }
    return measurement;
}

TEST(MeasuredComparison, OfTheDesignItselfShowsNoDifference) {
    const filter::AnalysisRequest request = fortyMetres();
    const filter::Analysis analysis = filter::analyse(request);
    const filter::MeasuredComparison comparison =
        filter::compareMeasured(analysis, request, designAsMeasured(analysis, 0.71, 71, 4001));
    ASSERT_TRUE(comparison.halfPowerMHz.has_value());
    // Interpolated between points 0.1 % apart, where the slope is nearly straight in dB.
    EXPECT_NEAR(*comparison.halfPowerMHz / *analysis.halfPowerMHz, 1, 1e-5);
    ASSERT_EQ(comparison.differences.size(), 6u); // f0, fc, 2f0 … 5f0
    EXPECT_EQ(comparison.differences[0].label, "f0");
    EXPECT_EQ(comparison.differences[1].label, "fc");
    EXPECT_EQ(comparison.differences[5].label, "5f0");
    for (const filter::MeasuredDifference& d : comparison.differences) {
        ASSERT_TRUE(d.differenceDb().has_value()) << d.label;
        EXPECT_NEAR(*d.differenceDb(), 0, 0.01) << d.label;
    }
}

struct Untrusted {
    const char* name;
    filter::Measurement measurement;
    filter::FitVerdict verdict;
};

void PrintTo(const Untrusted& c, std::ostream* os) {
    *os << c.name;
}

class UntrustedFits : public testing::TestWithParam<Untrusted> {};

TEST_P(UntrustedFits, SayWhyInsteadOfGuessing) {
    const filter::AnalysisRequest request = fortyMetres();
    const filter::Analysis analysis = filter::analyse(request);
    const filter::MeasuredFit fit = filter::fitMeasured(analysis, request, GetParam().measurement);
    EXPECT_EQ(fit.verdict, GetParam().verdict) << formats::fitVerdictText(fit);
    EXPECT_NE(formats::fitVerdictText(fit).find("not"), std::string::npos);
}

filter::Measurement onePort() {
    filter::Measurement measurement =
        designAsMeasured(filter::analyse(fortyMetres()), 0.71, 71, 401);
    measurement.twoPort = false;
    for (filter::MeasuredPoint& point : measurement.points) {
        point.s21 = 0;
    }
    return measurement;
}

// A different filter altogether: a 3-pole at twice the cutoff is no 5-pole with parts off.
filter::Measurement anotherFilter() {
    filter::AnalysisRequest other = fortyMetres();
    other.order = 3;
    other.cutoffMHz = 10;
    return designAsMeasured(filter::analyse(other), 0.71, 71, 401);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UntrustedFits,
    testing::Values(Untrusted{"OnePort", onePort(), filter::FitVerdict::OnePort},
                    // A sweep of 1 to 100 MHz in 11 points leaves 6 between 1.8 and 18 MHz.
                    Untrusted{"SparseSweep",
                              designAsMeasured(filter::analyse(fortyMetres()), 1, 100, 11),
                              filter::FitVerdict::TooFewPoints},
                    // All measured far below the cutoff, where the parts do not show.
                    Untrusted{"BelowTheBand",
                              designAsMeasured(filter::analyse(fortyMetres()), 0.1, 1, 401),
                              filter::FitVerdict::TooFewPoints},
                    Untrusted{"AnotherFilter", anotherFilter(), filter::FitVerdict::AtLimit}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
