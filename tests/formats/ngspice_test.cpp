// SPDX-License-Identifier: GPL-3.0-or-later
// ngspice is the independent reference for the response: it simulates our exported netlists,
// and its V(out) must agree with the library's S21 at every point of the sweep.

#include "filter/analysis.hpp"
#include "filter/monte_carlo.hpp"
#include "formats/spice_netlist.hpp"
#include "formats/touchstone_reader.hpp"
#include "formats/touchstone_writer.hpp"
#include "numbers/number_reading.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

namespace {

using calc::LadderForm;
using filter::Arithmetic;
using filter::ESeries;

constexpr double kDbTolerance = 0.01;
constexpr double kDegreeTolerance = 0.1;

struct SpiceCase {
    const char* name;
    int order;
    LadderForm form;
    Arithmetic arithmetic;
    double cutoffMHz;
    double resistance;
    std::optional<ESeries> series = std::nullopt;
    bool inductorsFromSeries = false;
    bool pairs = false;
    bool retune = false;
    double inductorQ = 0;
    double capacitorQ = 0;
    std::optional<filter::Sweep> sweep = std::nullopt;
    std::optional<filter::CoreRequest> winding = std::nullopt;
};

void PrintTo(const SpiceCase& c, std::ostream* os) {
    *os << c.name;
}

filter::AnalysisRequest requestFor(const SpiceCase& c) {
    filter::AnalysisRequest request;
    request.order = c.order;
    request.form = c.form;
    request.arithmetic = c.arithmetic;
    request.cutoffMHz = c.cutoffMHz;
    request.resistance = c.resistance;
    request.build.capacitorSeries = c.series;
    if (c.inductorsFromSeries) {
        request.build.inductorSeries = c.series;
    }
    request.build.parallelPairs = c.pairs;
    request.build.retuneInductors = c.retune;
    request.losses = {c.inductorQ, c.capacitorQ};
    request.sweep = c.sweep;
    request.winding = c.winding;
    return request;
}

// A scratch directory, removed with everything in it.
class ScratchDirectory {
  public:
    ScratchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ngspice-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

double readDouble(std::string_view text) {
    const numbers::NumberRead read = numbers::readNumber(text.data(), text.data() + text.size());
    if (!read.ok) {
        throw std::runtime_error("not a number: " + std::string(text));
    }
    return read.value;
}

std::complex<double> readComplex(std::string_view text) {
    const std::size_t comma = text.find(',');
    return {readDouble(text.substr(0, comma)), readDouble(text.substr(comma + 1))};
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// One analysis of an ASCII raw file: the frequency and every variable's complex value per point.
struct RawFile {
    std::vector<std::string> names;
    std::vector<std::vector<std::complex<double>>> points;

    std::size_t indexOf(std::string_view name) const {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                return i;
            }
        }
        throw std::runtime_error("no variable " + std::string(name) + " in the raw file");
    }
};

RawFile readRawFile(const std::string& text) {
    RawFile raw;
    std::istringstream lines(text);
    std::string line;
    std::size_t variables = 0;
    enum class Part { Header, Variables, Values } part = Part::Header;
    std::vector<std::complex<double>> point;
    while (std::getline(lines, line)) {
        if (part == Part::Header) {
            if (line.starts_with("No. Variables:")) {
                variables = static_cast<std::size_t>(readDouble(trimmed(line.substr(14))));
            } else if (line.starts_with("Variables:")) {
                part = Part::Variables;
            }
        } else if (part == Part::Variables) {
            if (line.starts_with("Values:")) {
                part = Part::Values;
                continue;
            }
            std::istringstream fields(line);
            std::string index;
            std::string name;
            fields >> index >> name;
            raw.names.push_back(name);
        } else {
            std::string_view value = trimmed(line);
            if (value.empty()) {
                continue;
            }
            if (point.empty()) { // "<index> <frequency>"
                value = trimmed(value.substr(value.find_first_of(" \t")));
            }
            point.push_back(readComplex(value));
            if (point.size() == variables) {
                raw.points.push_back(point);
                point.clear();
            }
        }
    }
    return raw;
}

// Runs ngspice in batch mode on a netlist; returns the raw file of its analysis.
RawFile simulate(const std::string& netlist, const ScratchDirectory& scratch) {
    const auto deck = scratch.path() / "ladder.cir";
    std::ofstream(deck) << netlist;
    const std::string command = "cd '" + scratch.path().string() +
                                "' && SPICE_ASCIIRAWFILE=1 ngspice -b -r ladder.raw ladder.cir "
                                ">ngspice.log 2>&1";
    // Now and then, with many runs in parallel, ngspice writes a nan into a raw file that the
    // next run of the same deck writes whole; a second run tells its glitch from a fault of ours,
    // which fails both.
    for (int run = 1;; ++run) {
        if (std::system(command.c_str()) != 0) {
            throw std::runtime_error("ngspice failed:\n" + readAll(scratch.path() / "ngspice.log"));
        }
        try {
            return readRawFile(readAll(scratch.path() / "ladder.raw"));
        } catch (const std::runtime_error&) {
            if (run == 2) {
                throw;
            }
        }
    }
}

std::string lowerCase(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

double wrappedDegrees(double degrees) {
    return std::remainder(degrees, 360.0);
}

double degreesOf(std::complex<double> value) {
    return std::arg(value) * 180 / std::numbers::pi;
}

class NgspiceReference : public testing::TestWithParam<SpiceCase> {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(std::system("command -v ngspice >/dev/null 2>&1"), 0)
            << "ngspice is not installed; scripts/test.sh installs it";
    }
};

// V(out) against the library's S21 at each frequency ngspice sweeps, and V(in) - 1 against its
// S11 (the source's 2 V behind RS give 1 + S11 at the input); returns the worst differences, in
// dB and degrees of S21 and in |S11| as a complex number.
struct Agreement {
    double db = 0;
    double degrees = 0;
    double s11 = 0;
};

Agreement expectVoutIsS21(const filter::Analysis& analysis,
                          const filter::AnalysisRequest& request) {
    const ScratchDirectory scratch;
    const RawFile raw = simulate(formats::spiceNetlist(analysis, request), scratch);
    const std::size_t frequency = raw.indexOf("frequency");
    const std::size_t out = raw.indexOf("v(out)");
    const std::size_t in = raw.indexOf("v(in)");
    EXPECT_GE(raw.points.size(), 2u);
    Agreement worst;
    for (const auto& point : raw.points) {
        const double mhz = point[frequency].real() / 1e6;
        const filter::ResponsePoint expected =
            filter::respond(analysis.analysed(), mhz, request.losses);
        const double vDb = 20 * std::log10(std::abs(point[out]));
        const double degrees = wrappedDegrees(degreesOf(point[out]) - expected.s21Degrees());
        EXPECT_NEAR(vDb, expected.s21Db(), kDbTolerance) << "at " << mhz << " MHz";
        EXPECT_NEAR(degrees, 0, kDegreeTolerance) << "at " << mhz << " MHz";
        const double s11 = std::abs(point[in] - 1.0 - expected.s11);
        EXPECT_LT(s11, 1e-9) << "S11 at " << mhz << " MHz";
        worst.db = std::max(worst.db, std::fabs(vDb - expected.s21Db()));
        worst.degrees = std::max(worst.degrees, std::fabs(degrees));
        worst.s11 = std::max(worst.s11, s11);
    }
    return worst;
}

TEST_P(NgspiceReference, VoutIsTheLibrarysS21AtEveryPoint) {
    const filter::AnalysisRequest request = requestFor(GetParam());
    expectVoutIsS21(filter::analyse(request), request);
}

// With a whole number of points per decade ngspice sweeps the analysis's own frequencies, so
// the points compare one to one with the exported response; other sweeps are said to differ.
TEST_P(NgspiceReference, SweepsTheAnalysisFrequencies) {
    const filter::AnalysisRequest request = requestFor(GetParam());
    const filter::Analysis analysis = filter::analyse(request);
    const std::string netlist = formats::spiceNetlist(analysis, request);
    const double decades =
        std::log10(analysis.response.back().frequencyMHz / analysis.response.front().frequencyMHz);
    const double perDecade = static_cast<double>(analysis.response.size() - 1) / decades;
    if (std::fabs(perDecade - std::round(perDecade)) > 1e-9) {
        EXPECT_NE(netlist.find("ngspice takes whole ones"), std::string::npos) << netlist;
        return;
    }
    const ScratchDirectory scratch;
    const RawFile raw = simulate(netlist, scratch);
    const std::size_t frequency = raw.indexOf("frequency");
    const std::size_t out = raw.indexOf("v(out)");
    ASSERT_EQ(raw.points.size(), analysis.response.size());
    for (std::size_t i = 0; i < raw.points.size(); ++i) {
        const filter::ResponsePoint& ours = analysis.response[i];
        EXPECT_NEAR(raw.points[i][frequency].real() / 1e6, ours.frequencyMHz,
                    1e-9 * ours.frequencyMHz);
        EXPECT_NEAR(20 * std::log10(std::abs(raw.points[i][out])), ours.s21Db(), kDbTolerance);
        EXPECT_NEAR(wrappedDegrees(degreesOf(raw.points[i][out]) - ours.s21Degrees()), 0,
                    kDegreeTolerance);
    }
}

// Losses and all, a netlist is one ngspice solves at once: no singular matrix at its operating
// point and no gmin stepping to get round one.
void expectSolvedAtOnce(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    const ScratchDirectory scratch;
    simulate(formats::spiceNetlist(analysis, request), scratch);
    const std::string log = lowerCase(readAll(scratch.path() / "ngspice.log"));
    EXPECT_EQ(log.find("singular matrix"), std::string::npos) << log;
    EXPECT_EQ(log.find("gmin"), std::string::npos) << log;
}

TEST_P(NgspiceReference, SolvesWithoutSingularMatrixOrGminStepping) {
    const filter::AnalysisRequest request = requestFor(GetParam());
    expectSolvedAtOnce(filter::analyse(request), request);
}

// "@name[parameter] = value" lines that ngspice's print command writes, by lower-case name.
std::map<std::string, double, std::less<>> printedValues(const std::string& log) {
    std::map<std::string, double, std::less<>> printed;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find(" = ");
        if (line.starts_with("@") && equals != std::string::npos) {
            printed[line.substr(1, line.find('[') - 1)] =
                readDouble(trimmed(line.substr(equals + 3)));
        }
    }
    return printed;
}

// Texts of 17 to 26 significant digits around a value, the last digit moved up to 20 units
// either way: where ngspice's reader can give a double at all, one of these gives it.
std::vector<std::string> textsAround(double value) {
    std::vector<std::string> texts;
    for (int digits = 17; digits <= 26; ++digits) {
        std::array<char, 64> buffer;
        std::snprintf(buffer.data(), buffer.size(), "%.*e", digits - 1, value);
        const std::string nearest = buffer.data();
        const std::size_t e = nearest.find('e');
        for (int step = -20; step <= 20; ++step) {
            std::string mantissa = nearest.substr(0, e);
            for (int moved = 0; moved < std::abs(step); ++moved) {
                for (std::size_t i = mantissa.size(); i-- > 0;) {
                    if (mantissa[i] == '.') {
                        continue;
                    }
                    const char limit = step > 0 ? '9' : '0';
                    if (mantissa[i] != limit) {
                        mantissa[i] = static_cast<char>(mantissa[i] + (step > 0 ? 1 : -1));
                        break;
                    }
                    mantissa[i] = step > 0 ? '0' : '9';
                }
            }
            texts.push_back(mantissa + nearest.substr(e));
        }
    }
    return texts;
}

// What ngspice holds after reading each text as a capacitance.
std::vector<double> ngspiceReadings(const std::vector<std::string>& texts) {
    std::string deck = "* readings\nV1 a 0 AC 1\n";
    std::string show = ".control\nset numdgt=17\n";
    const auto name = [](std::size_t i) { return std::string("c").append(std::to_string(i)); };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        deck.append(name(i)).append(" a 0 ").append(texts[i]).append("\n");
        show.append("print @").append(name(i)).append("[capacitance]\n");
    }
    deck.append(".ac lin 1 1 1\n").append(show).append(".endc\n.end\n");
    const ScratchDirectory scratch;
    simulate(deck, scratch);
    auto printed = printedValues(readAll(scratch.path() / "ngspice.log"));
    std::vector<double> readings;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        readings.push_back(printed[name(i)]);
    }
    return readings;
}

// The parts as the netlist writes them: each element, or the two capacitors of a pair built for
// it (C2a, C2b), with the rating each carries.
struct PhysicalPart {
    std::string name;
    calc::ElementKind kind;
    double value;
    const filter::PartRating* rating;
};

std::vector<PhysicalPart> physicalParts(const filter::Analysis& analysis) {
    const filter::LadderDesign& ladder = analysis.analysed();
    std::vector<PhysicalPart> parts;
    for (std::size_t k = 0; k < ladder.elements.size(); ++k) {
        const filter::LadderElement& element = ladder.elements[k];
        const auto find = [&analysis](const std::string& name) -> const filter::PartRating* {
            for (const filter::PartRating& rating : analysis.pairRatings) {
                if (rating.name == name) {
                    return &rating;
                }
            }
            return nullptr;
        };
        if (analysis.built && analysis.built->parts[k].pair) {
            const filter::ParallelPair& pair = *analysis.built->parts[k].pair;
            parts.push_back(
                {element.name + "a", element.kind, pair.first, find(element.name + "a")});
            parts.push_back(
                {element.name + "b", element.kind, pair.second, find(element.name + "b")});
        } else {
            parts.push_back({element.name, element.kind, element.value,
                             k < analysis.ratings.size() ? &analysis.ratings[k] : nullptr});
        }
    }
    return parts;
}

// ngspice prints the values it holds for each element; they must be the very doubles computed.
// A few doubles cannot come out of ngspice's reader from any text; for those the export may be
// one unit in the last place off, and ngspice itself must confirm that no text near it does
// better.
void expectValuesReadBackExactly(const filter::Analysis& analysis,
                                 const filter::AnalysisRequest& request) {
    const filter::LadderDesign& ladder = analysis.analysed();
    std::string netlist = formats::spiceNetlist(analysis, request);
    std::string show = ".control\nset numdgt=17\nprint @rs[resistance] @rl[resistance]";
    const std::vector<PhysicalPart> parts = physicalParts(analysis);
    for (const PhysicalPart& part : parts) {
        show += " @" + part.name +
                (part.kind == calc::ElementKind::Inductor ? "[inductance]" : "[capacitance]");
    }
    show += "\n.endc\n";
    netlist.insert(netlist.rfind(".end"), show);

    const ScratchDirectory scratch;
    simulate(netlist, scratch);
    auto printed = printedValues(readAll(scratch.path() / "ngspice.log"));
    std::vector<std::pair<std::string, double>> expected{{"rs", ladder.resistance},
                                                         {"rl", ladder.resistance}};
    for (const PhysicalPart& part : parts) {
        expected.emplace_back(lowerCase(part.name), part.value);
    }
    for (const auto& [name, value] : expected) {
        ASSERT_TRUE(printed.contains(name)) << name << " not printed";
        const double held = printed[name];
        if (held == value) {
            continue;
        }
        EXPECT_EQ(held, std::nextafter(value, held)) << name << " is more than one ulp off";
        const std::vector<double> readings = ngspiceReadings(textsAround(value));
        EXPECT_EQ(std::count(readings.begin(), readings.end(), value), 0)
            << name << ": ngspice reads some text as exactly " << value << ", the export did not";
    }
}

TEST_P(NgspiceReference, ReadsEveryValueBackExactly) {
    const filter::AnalysisRequest request = requestFor(GetParam());
    expectValuesReadBackExactly(filter::analyse(request), request);
}

using enum LadderForm;
constexpr auto kWindow = Arithmetic::Window;
constexpr auto kExact = Arithmetic::Exact;

// clang-format off
const SpiceCase kCases[] = {
    {"Order2T_Window_7MHz_50Ohm",        2, T,  kWindow, 7.1,   50},
    {"Order3Pi_Window_100MHz_50Ohm",     3, Pi, kWindow, 100,   50},
    {"Order4T_Exact_1MHz_75Ohm",         4, T,  kExact,  1,     75},
    {"Order4Pi_Window_10MHz_50Ohm",      4, Pi, kWindow, 10,    50},
    {"Order5T_Window_7MHz_50Ohm",        5, T,  kWindow, 7.1,   50},
    {"Order5Pi_Exact_14MHz_50Ohm",       5, Pi, kExact,  14,    50},
    {"Order6T_Window_28MHz_50Ohm",       6, T,  kWindow, 28,    50},
    {"Order7Pi_Window_3MHz_600Ohm",      7, Pi, kWindow, 3.5,   600},
    {"Order7T_Exact_430MHz_50Ohm",       7, T,  kExact,  430,   50},
    {"Order8T_Exact_50MHz_50Ohm",        8, T,  kExact,  50,    50},
    {"Order9T_Window_144MHz_50Ohm",      9, T,  kWindow, 144,   50},
    {"Order9Pi_Exact_1MHz_1Ohm",         9, Pi, kExact,  1,     1},
    {"BuiltE12_Order5T_Window",          5, T,  kWindow, 7.1,   50, ESeries::E12},
    {"BuiltE24Pairs_Order7Pi_Exact",     7, Pi, kExact,  21,    50, ESeries::E24, false, true},
    {"BuiltE12InductorsToo_Order6T",     6, T,  kWindow, 3.6,   50, ESeries::E12, true},
    {"BuiltE6Retuned_Order9T_Window",    9, T,  kWindow, 50,    50, ESeries::E6, false, false, true},
    {"LossyBoth_Order5T_Window",         5, T,  kWindow, 7.1,   50, std::nullopt, false, false, false, 100, 1000},
    {"LossyInductors_Order7Pi_Exact",    7, Pi, kExact,  14,    50, std::nullopt, false, false, false, 50},
    {"LossyCapacitors_Order4T_Exact",    4, T,  kExact,  1.8,   50, std::nullopt, false, false, false, 0, 30},
    {"LossyBuiltE12_Order9T_Window",     9, T,  kWindow, 28,    50, ESeries::E12, false, true, true, 200, 500},
    // Ten times its start is a hair under the start's Hz times ten: the stop must still count.
    {"StopJustUnderADecade_Order3T_Exact", 3, T, kExact, 1.6882, 104.31},
    {"WideSweep_Order3T_Window",         3, T,  kWindow, 7.1,   50, std::nullopt, false, false, false, 0, 0, filter::Sweep{0.1, 1000, 401}},
    {"OddSweep_Order5T_Lossy",           5, T,  kExact,  7.1,   50, std::nullopt, false, false, false, 80, 0, filter::Sweep{1, 30, 57}},
    // Whole turns on toroids: the exported netlist carries the wound inductance.
    {"WoundT50_2_E12_Order7T_Window",    7, T,  kWindow, 10,    50, ESeries::E12, false, false, false, 0, 0, std::nullopt, filter::CoreRequest{filter::findCore("T50-2"), 2}},
    {"WoundMix6Retuned_Order5Pi_Exact",  5, Pi, kExact,  21,    50, ESeries::E24, false, false, true, 0, 0, std::nullopt, filter::CoreRequest{std::nullopt, 6}},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Designs, NgspiceReference, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// Chebyshev and elliptic ladders, scaled from their prototypes: the same checks, and what their
// traps add: the notches and the stopband, the ratings of each part of a trap, and the reflection
// at the load end that the Touchstone export computes from the ladder turned round.

using filter::PrototypeForm;

struct TrapSpiceCase {
    const char* name;
    std::function<filter::Prototype()> prototype;
    double edgeMHz;
    double resistance;
    std::optional<ESeries> series = std::nullopt;
    bool inductorsFromSeries = false;
    bool pairs = false;
    bool retune = false;
    double inductorQ = 0;
    double capacitorQ = 0;
    double operatingShare = 0.9; // of the passband edge: where the ratings are compared
    bool wound = false;          // every inductor, the traps' too, wound on the smallest mix-2 core
};

void PrintTo(const TrapSpiceCase& c, std::ostream* os) {
    *os << c.name;
}

struct TrapCaseAnalysis {
    filter::Prototype prototype;
    filter::AnalysisRequest request;
    filter::Analysis analysis;
};

TrapCaseAnalysis analyseCase(const TrapSpiceCase& c, bool lossless = false) {
    TrapCaseAnalysis result{c.prototype(), {}, {}};
    filter::AnalysisRequest& request = result.request;
    request.build.capacitorSeries = c.series;
    if (c.inductorsFromSeries) {
        request.build.inductorSeries = c.series;
    }
    request.build.parallelPairs = c.pairs;
    request.build.retuneInductors = c.retune;
    if (!lossless) {
        request.losses = {c.inductorQ, c.capacitorQ};
    }
    request.operatingMHz = c.operatingShare * c.edgeMHz;
    request.powerW = 100;
    if (c.wound) {
        request.winding = filter::CoreRequest{std::nullopt, 2};
    }
    result.analysis =
        filter::analyse(filter::scalePrototype(result.prototype, c.edgeMHz, c.resistance), request);
    return result;
}

std::string number17(double value) {
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.17g", value);
    return buffer.data();
}

std::vector<std::string> fieldsOf(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) {
        fields.push_back(field);
    }
    return fields;
}

// The netlist's lines with `change` applied to each; a line it returns empty is dropped.
std::string rewritten(const std::string& netlist,
                      const std::function<std::string(const std::string&)>& change) {
    std::istringstream lines(netlist);
    std::string text;
    for (std::string line; std::getline(lines, line);) {
        const std::string changed = change(line);
        if (!changed.empty()) {
            text += changed + "\n";
        }
    }
    return text;
}

class NgspiceTrapLadder : public testing::TestWithParam<TrapSpiceCase> {
  protected:
    static void SetUpTestSuite() {
        ASSERT_EQ(std::system("command -v ngspice >/dev/null 2>&1"), 0)
            << "ngspice is not installed; scripts/test.sh installs it";
    }
    // The worst agreement of each figure over the cases, for the record.
    static void TearDownTestSuite() {
        for (const auto& [name, value] : worst()) {
            std::printf("worst %s: %.3g\n", name.c_str(), value);
        }
    }
    static std::map<std::string, double>& worst() {
        static std::map<std::string, double> figures;
        return figures;
    }
    static void note(const std::string& name, double value) {
        worst()[name] = std::max(worst()[name], value);
    }
};

TEST_P(NgspiceTrapLadder, VoutIsTheLibrarysS21AtEveryPoint) {
    const TrapCaseAnalysis c = analyseCase(GetParam());
    const Agreement agreement = expectVoutIsS21(c.analysis, c.request);
    note("S21 dB", agreement.db);
    note("S21 degrees", agreement.degrees);
    note("|S11 difference|", agreement.s11);
}

TEST_P(NgspiceTrapLadder, SolvesWithoutSingularMatrixOrGminStepping) {
    const TrapCaseAnalysis c = analyseCase(GetParam());
    expectSolvedAtOnce(c.analysis, c.request);
}

TEST_P(NgspiceTrapLadder, ReadsEveryValueBackExactly) {
    const TrapCaseAnalysis c = analyseCase(GetParam());
    expectValuesReadBackExactly(c.analysis, c.request);
}

// ngspice measures the lossless netlist: each notch where its trap resonates (for the design, the
// prototype's zero scaled to the passband edge), and the design's stopband minimum from the
// prototype's stopband edge on; a Chebyshev design's attenuation at twice the edge,
// 10 log10(1 + eps^2 T_n(2)^2).
TEST_P(NgspiceTrapLadder, NotchesAndStopbandAreThePrototypes) {
    const TrapSpiceCase& row = GetParam();
    const TrapCaseAnalysis c = analyseCase(row, true);
    const filter::Prototype& p = c.prototype;
    const bool designed = !c.analysis.built;
    const double edgeHz = row.edgeMHz * 1e6;
    std::vector<double> notchesHz;
    for (const double mhz : filter::trapResonancesMHz(c.analysis.analysed())) {
        notchesHz.push_back(mhz * 1e6);
    }
    std::sort(notchesHz.begin(), notchesHz.end());
    std::string control = ".control\nset numdgt=10\n";
    constexpr int kNotchPoints = 2001;
    constexpr double kNotchSpan = 1e-3; // either side
    for (std::size_t k = 0; k < notchesHz.size(); ++k) {
        const double f = notchesHz[k];
        control += "ac lin " + std::to_string(kNotchPoints) + " " + number17(f * (1 - kNotchSpan)) +
                   " " + number17(f * (1 + kNotchSpan)) + "\n";
        control += "meas ac notch" + std::to_string(k) + " MIN_AT vdb(out)\n";
    }
    constexpr int kPerDecade = 20000;
    const double top =
        100 * (p.transmissionZeros.empty() ? 2 : p.transmissionZeros.back()) * edgeHz;
    if (designed && !p.transmissionZeros.empty()) {
        control += "ac dec " + std::to_string(kPerDecade) + " " + number17(edgeHz) + " " +
                   number17(top) + "\n";
        control += "meas ac stopband MAX vdb(out) from=" + number17(p.stopbandEdge * edgeHz) +
                   " to=" + number17(top) + "\n";
    }
    if (designed && p.transmissionZeros.empty()) {
        control += "ac lin 3 " + number17(edgeHz) + " " + number17(3 * edgeHz) + "\n";
        control += "meas ac twice FIND vdb(out) AT=" + number17(2 * edgeHz) + "\n";
    }
    control += "quit 0\n.endc\n";
    std::string deck =
        rewritten(formats::spiceNetlist(c.analysis, c.request), [](const std::string& line) {
            return line.starts_with(".ac") || line.starts_with(".print") ? std::string() : line;
        });
    deck.insert(deck.rfind(".end"), control);
    const ScratchDirectory scratch;
    std::ofstream(scratch.path() / "ladder.cir") << deck;
    const std::string command =
        "cd '" + scratch.path().string() + "' && ngspice -b ladder.cir >ngspice.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readAll(scratch.path() / "ngspice.log");
    std::map<std::string, double> measured;
    std::istringstream log(readAll(scratch.path() / "ngspice.log"));
    for (std::string line; std::getline(log, line);) {
        const std::vector<std::string> fields = fieldsOf(line);
        if (fields.size() >= 3 && fields[1] == "=") {
            measured[fields[0]] = readDouble(fields[2]);
        }
    }

    const double step = 2 * kNotchSpan / (kNotchPoints - 1);
    ASSERT_EQ(notchesHz.size(), p.transmissionZeros.size());
    for (std::size_t k = 0; k < notchesHz.size(); ++k) {
        const std::string name = "notch" + std::to_string(k);
        ASSERT_TRUE(measured.contains(name)) << name;
        EXPECT_NEAR(measured[name], notchesHz[k], step * notchesHz[k]) << name;
        note("notch relative to the trap's resonance",
             std::fabs(measured[name] / notchesHz[k] - 1));
        if (designed) {
            const double zeroHz = p.transmissionZeros[k] * edgeHz;
            EXPECT_NEAR(measured[name], zeroHz, step * zeroHz) << name;
            note("notch relative to the prototype's zero", std::fabs(measured[name] / zeroHz - 1));
        }
    }
    if (designed && !p.transmissionZeros.empty()) {
        ASSERT_TRUE(measured.contains("stopband"));
        // The sampled maximum of a smooth valley, printed to ten digits.
        EXPECT_NEAR(-measured["stopband"], p.stopbandMinimumDb, 2e-5 + 1e-9 * p.stopbandMinimumDb);
        note("stopband minimum dB", std::fabs(-measured["stopband"] - p.stopbandMinimumDb));
    }
    if (designed && p.transmissionZeros.empty()) {
        ASSERT_TRUE(measured.contains("twice"));
        const double epsilon2 = std::expm1(p.rippleDb * std::numbers::ln10 / 10);
        const double tn = std::cosh(static_cast<double>(p.arms.size()) * std::acosh(2.0));
        const double expected = 10 * std::log10(1 + epsilon2 * tn * tn);
        EXPECT_NEAR(-measured["twice"], expected, 1e-6 * expected);
        note("Chebyshev at twice the edge dB", std::fabs(-measured["twice"] - expected));
    }
}

// Each part's voltage and current at the operating frequency, as ngspice solves them: a 0 V
// source in series with each part reads its current, and the voltage is taken between the part's
// own two nodes (its loss resistor included, as a real part holds its loss). ngspice's source of
// 2 V stands for the open-circuit 2 sqrt(P R) RMS of the ratings: every figure scales by
// sqrt(P R).
TEST_P(NgspiceTrapLadder, RatesEachPartAsNgspiceSolvesIt) {
    const TrapCaseAnalysis c = analyseCase(GetParam());
    const filter::LadderDesign& ladder = c.analysis.analysed();
    std::map<std::string, std::pair<std::string, std::string>> terminals;
    const std::vector<PhysicalPart> parts = physicalParts(c.analysis);
    const auto isElement = [&parts](const std::string& name) {
        return std::any_of(parts.begin(), parts.end(),
                           [&name](const PhysicalPart& p) { return p.name == name; });
    };
    const double hz = *c.request.operatingMHz * 1e6;
    const std::string deck =
        rewritten(formats::spiceNetlist(c.analysis, c.request), [&](const std::string& line) {
            const std::vector<std::string> f = fieldsOf(line);
            if (line.starts_with(".ac")) {
                return ".ac lin 1 " + number17(hz) + " " + number17(hz);
            }
            if (f.size() == 4 && isElement(f[0])) {
                terminals[f[0]] = {f[1], f[2]};
                return f[0] + " " + f[1] + " " + f[0] + "_am " + f[3] + "\nVAM_" + f[0] + " " +
                       f[0] + "_am " + f[2] + " DC 0 AC 0";
            }
            if (!f.empty() && f[0].starts_with("RLOSS_")) {
                terminals[f[0].substr(6)].second = f[2];
            }
            return line;
        });
    const ScratchDirectory scratch;
    const RawFile raw = simulate(deck, scratch);
    ASSERT_EQ(raw.points.size(), 1u);
    const auto voltage = [&](const std::string& node) {
        return node == "0" ? std::complex<double>()
                           : raw.points[0][raw.indexOf("v(" + lowerCase(node) + ")")];
    };
    const double scale = std::sqrt(*c.request.powerW * ladder.resistance);
    ASSERT_EQ(c.analysis.ratings.size(), ladder.elements.size());
    for (const PhysicalPart& part : parts) {
        const std::string& name = part.name;
        const auto& [from, to] = terminals.at(name);
        const double vRms = std::abs(voltage(from) - voltage(to)) * scale;
        const double iRms =
            std::abs(raw.points[0][raw.indexOf("i(vam_" + lowerCase(name) + ")")]) * scale;
        ASSERT_NE(part.rating, nullptr) << name;
        const filter::ElementStress& ours = part.rating->atOperating;
        EXPECT_EQ(part.rating->name, name);
        EXPECT_NEAR(ours.vRms, vRms, 1e-7 * vRms + 1e-9) << name;
        EXPECT_NEAR(ours.iRms, iRms, 1e-7 * iRms + 1e-9) << name;
        note("rating V relative", std::fabs(ours.vRms - vRms) / std::max(vRms, 1e-300));
        note("rating I relative", std::fabs(ours.iRms - iRms) / std::max(iRms, 1e-300));
    }
}

// The figures hams read, as ngspice solves the netlist with every part and loss resistor in it:
// the insertion loss at the operating frequency, each harmonic below the carrier (dBc), and the
// heat of each part: its loss resistor's voltage times the current through it (a 0 V source in
// series with the part), scaled as the ratings are by P R.
TEST_P(NgspiceTrapLadder, CarrierHarmonicsAndHeatAsNgspiceSolvesThem) {
    const TrapCaseAnalysis c = analyseCase(GetParam());
    const filter::LadderDesign& ladder = c.analysis.analysed();
    const std::vector<PhysicalPart> parts = physicalParts(c.analysis);
    const auto isElement = [&parts](const std::string& name) {
        return std::any_of(parts.begin(), parts.end(),
                           [&name](const PhysicalPart& p) { return p.name == name; });
    };
    const double hz = *c.request.operatingMHz * 1e6;
    std::map<std::string, std::pair<std::string, std::string>> lossNodes;
    const std::string deck =
        rewritten(formats::spiceNetlist(c.analysis, c.request), [&](const std::string& line) {
            const std::vector<std::string> f = fieldsOf(line);
            if (line.starts_with(".ac")) {
                // The carrier and its harmonics 2 to 5.
                return ".ac lin 5 " + number17(hz) + " " + number17(5 * hz);
            }
            if (f.size() == 4 && isElement(f[0])) {
                return f[0] + " " + f[1] + " " + f[0] + "_am " + f[3] + "\nVAM_" + f[0] + " " +
                       f[0] + "_am " + f[2] + " DC 0 AC 0";
            }
            if (!f.empty() && f[0].starts_with("RLOSS_")) {
                lossNodes[f[0].substr(6)] = {f[1], f[2]};
            }
            return line;
        });
    const ScratchDirectory scratch;
    const RawFile raw = simulate(deck, scratch);
    ASSERT_EQ(raw.points.size(), 5u);
    const std::size_t out = raw.indexOf("v(out)");
    const double carrierDb = -20 * std::log10(std::abs(raw.points[0][out]));
    ASSERT_TRUE(c.analysis.insertionLossDb);
    EXPECT_NEAR(*c.analysis.insertionLossDb, carrierDb, 1e-7 + 1e-7 * carrierDb);
    note("insertion loss dB", std::fabs(*c.analysis.insertionLossDb - carrierDb));
    ASSERT_EQ(c.analysis.harmonics.size(), 4u);
    for (std::size_t k = 1; k < 5; ++k) {
        const double harmonicDb = -20 * std::log10(std::abs(raw.points[k][out]));
        const filter::HarmonicAttenuation& ours = c.analysis.harmonics[k - 1];
        if (harmonicDb > 200) {
            continue; // on a notch: both deep, the digits are rounding
        }
        EXPECT_NEAR(ours.belowCarrierDb, harmonicDb - carrierDb, 1e-6 + 1e-7 * harmonicDb)
            << ours.multiple;
        note("dBc", std::fabs(ours.belowCarrierDb - (harmonicDb - carrierDb)));
    }
    const double scale2 = *c.request.powerW * ladder.resistance;
    const auto voltage = [&](const std::string& node) {
        return node == "0" ? std::complex<double>()
                           : raw.points[0][raw.indexOf("v(" + lowerCase(node) + ")")];
    };
    ASSERT_EQ(c.analysis.ratings.size(), ladder.elements.size());
    for (const PhysicalPart& part : parts) {
        const std::string& name = part.name;
        ASSERT_NE(part.rating, nullptr) << name;
        double heat = 0;
        if (const auto found = lossNodes.find(name); found != lossNodes.end()) {
            const double v = std::abs(voltage(found->second.first) - voltage(found->second.second));
            const double i = std::abs(raw.points[0][raw.indexOf("i(vam_" + lowerCase(name) + ")")]);
            heat = v * i * scale2;
        }
        const double ours = part.rating->dissipatedW;
        EXPECT_NEAR(ours, heat, 1e-7 * heat + 1e-12) << name;
        note("heat relative", std::fabs(ours - heat) / std::max(heat, 1e-300));
    }
}

// The Touchstone file's S22, which the writer computes on the ladder turned round, against
// ngspice driving the same netlist from the load end: RS to `out`, RL at `in`, so that
// V(out) - 1 is S22.
TEST_P(NgspiceTrapLadder, TouchstoneS22IsTheReflectionAtTheLoadEnd) {
    const TrapCaseAnalysis c = analyseCase(GetParam());
    const auto read = formats::readTouchstone(formats::touchstone(c.analysis, c.request), "x.s2p");
    ASSERT_TRUE(std::holds_alternative<formats::TouchstoneData>(read));
    const formats::TouchstoneData& data = std::get<formats::TouchstoneData>(read);
    const std::string deck =
        rewritten(formats::spiceNetlist(c.analysis, c.request), [](const std::string& line) {
            const std::vector<std::string> f = fieldsOf(line);
            if (f.size() == 4 && f[0] == "RS") {
                return "RS src out " + f[3];
            }
            if (f.size() == 4 && f[0] == "RL") {
                return "RL in 0 " + f[3];
            }
            return line;
        });
    const ScratchDirectory scratch;
    const RawFile raw = simulate(deck, scratch);
    const std::size_t out = raw.indexOf("v(out)");
    ASSERT_EQ(raw.points.size(), data.s.size());
    for (std::size_t i = 0; i < raw.points.size(); ++i) {
        const double difference = std::abs(raw.points[i][out] - 1.0 - data.s[i].s22);
        EXPECT_LT(difference, 1e-9) << data.frequenciesHz[i] << " Hz";
        note("|S22 difference|", difference);
    }
}

std::vector<double> zeros(std::initializer_list<double> values) {
    return values;
}

constexpr PrototypeForm kFormT = PrototypeForm::T;
constexpr PrototypeForm kFormPi = PrototypeForm::Pi;

// clang-format off
const TrapSpiceCase kTrapCases[] = {
    {"Chebyshev3T_7MHz",            [] { return filter::chebyshevPrototype(3, 0.1, kFormT); },  7.1, 50},
    {"Chebyshev5Pi_Lossy",          [] { return filter::chebyshevPrototype(5, 0.5, kFormPi); }, 14,  50, std::nullopt, false, false, false, 80, 400},
    {"Chebyshev7T_BuiltE12",        [] { return filter::chebyshevPrototype(7, 1.0, kFormT); },  3.6, 75, ESeries::E12},
    {"Chebyshev9Pi_E24PairsLossy",  [] { return filter::chebyshevPrototype(9, 0.01, kFormPi); }, 28, 50, ESeries::E24, false, true, false, 150, 600},
    {"Cauer3T_Edge1p5",             [] { return filter::cauerPrototype(3, 0.1, 1.5, kFormT); },  7.1, 50},
    {"Cauer3Pi_Lossy",              [] { return filter::cauerPrototype(3, 0.5, 2.0, kFormPi); }, 1.8, 50, std::nullopt, false, false, false, 60, 300},
    {"Cauer5T_E12Retuned",          [] { return filter::cauerPrototype(5, 0.5, 1.2, kFormT); },  14,  50, ESeries::E12, false, false, true},
    {"Harmonics5Pi_AtANotch",       [] { return filter::ellipticPrototype(5, 0.1, zeros({2, 3}), kFormPi); }, 10, 50, std::nullopt, false, false, false, 0, 0, 2.0 * 1.0001},
    {"Cauer7T_Lossy",               [] { return filter::cauerPrototype(7, 0.05, 1.3, kFormT); }, 50,  50, std::nullopt, false, false, false, 100, 500},
    {"Cauer7Pi_E24PairsSeriesL",    [] { return filter::cauerPrototype(7, 0.1, 1.15, kFormPi); }, 21, 50, ESeries::E24, true, true},
    {"Harmonics9T_E6RetunedLossy",  [] { return filter::ellipticPrototype(9, 0.01, zeros({2, 3, 4, 5}), kFormT); }, 3.5, 600, ESeries::E6, false, false, true, 120, 1000},
    {"Cauer9Pi_Edge1p05",           [] { return filter::cauerPrototype(9, 0.1, 1.05, kFormPi); }, 144, 50},
    {"Cauer7T_WoundE12Retuned",     [] { return filter::cauerPrototype(7, 0.1, 1.3, kFormT); },  7.1, 50, ESeries::E12, false, false, true, 0, 0, 0.9, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Prototypes, NgspiceTrapLadder, testing::ValuesIn(kTrapCases),
                         [](const auto& row) { return std::string(row.param.name); });

// ---------------------------------------------------------------------------------------------
// The Monte Carlo run's sensitivities against finite differences that ngspice computes: the
// exported netlist with one part 1 % up and 1 % down, the -3 dB frequency found by ngspice's
// WHEN on a fine sweep and the attenuation at 2 f0 by FIND, halved differences against ours.

struct SpiceFigures {
    double halfPowerHz;
    double secondHarmonicDb; // attenuation
};

SpiceFigures measuredWith(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                          const std::string& part, double factor) {
    const filter::LadderDesign& ladder = analysis.analysed();
    const double f3 = *analysis.halfPowerMHz * 1e6;
    const double twice = 2 * *request.operatingMHz * 1e6;
    std::string control = ".control\n";
    control += "ac lin 40001 " + number17(0.9 * f3) + " " + number17(1.1 * f3) + "\n";
    control += "meas ac f3 WHEN vdb(out)=" + number17(10 * std::log10(0.5)) + " CROSS=1\n";
    control += "ac lin 3 " + number17(0.9 * twice) + " " + number17(1.1 * twice) + "\n";
    control += "meas ac h2 FIND vdb(out) AT=" + number17(twice) + "\nquit 0\n.endc\n";
    std::string deck =
        rewritten(formats::spiceNetlist(analysis, request), [&](const std::string& line) {
            if (line.starts_with(".ac") || line.starts_with(".print")) {
                return std::string();
            }
            const std::vector<std::string> f = fieldsOf(line);
            if (f.size() == 4 && f[0] == part) {
                for (const filter::LadderElement& element : ladder.elements) {
                    if (element.name == part) {
                        return f[0] + " " + f[1] + " " + f[2] + " " +
                               number17(element.value * factor);
                    }
                }
            }
            return line;
        });
    deck.insert(deck.rfind(".end"), control);
    const ScratchDirectory scratch;
    std::ofstream(scratch.path() / "ladder.cir") << deck;
    const std::string command =
        "cd '" + scratch.path().string() + "' && ngspice -b ladder.cir >ngspice.log 2>&1";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("ngspice failed:\n" + readAll(scratch.path() / "ngspice.log"));
    }
    std::map<std::string, double> measured;
    std::istringstream log(readAll(scratch.path() / "ngspice.log"));
    for (std::string line; std::getline(log, line);) {
        const std::vector<std::string> fields = fieldsOf(line);
        if (fields.size() >= 3 && fields[1] == "=") {
            measured[fields[0]] = readDouble(fields[2]);
        }
    }
    if (!measured.contains("f3") || !measured.contains("h2")) {
        throw std::runtime_error("ngspice measured no f3 or h2:\n" + deck + "\n" +
                                 readAll(scratch.path() / "ngspice.log"));
    }
    return {measured.at("f3"), -measured.at("h2")};
}

TEST(NgspiceSensitivity, EachPartMovesTheFiguresAsNgspiceFindsIt) {
    ASSERT_EQ(std::system("command -v ngspice >/dev/null 2>&1"), 0);
    filter::AnalysisRequest request;
    request.order = 7;
    request.cutoffMHz = 10;
    request.resistance = 50;
    request.build.capacitorSeries = ESeries::E12;
    request.operatingMHz = 7.1;
    request.powerW = 100;
    request.winding = filter::CoreRequest{filter::findCore("T50-2"), 2};
    request.sweep = filter::Sweep{1, 100, 21};
    const filter::Analysis analysis = filter::analyse(request);
    filter::MonteCarloRequest asked;
    asked.trials = 10;
    const filter::MonteCarlo run = filter::runMonteCarlo(analysis, request, asked);
    ASSERT_EQ(run.sensitivities.size(), analysis.analysed().elements.size());
    for (const filter::PartSensitivity& part : run.sensitivities) {
        const SpiceFigures up = measuredWith(analysis, request, part.name, 1.01);
        const SpiceFigures down = measuredWith(analysis, request, part.name, 0.99);
        const double halfPowerMHz = (up.halfPowerHz - down.halfPowerHz) / 2 / 1e6;
        const double secondDb = (up.secondHarmonicDb - down.secondHarmonicDb) / 2;
        ASSERT_TRUE(part.halfPowerMHz);
        // ngspice interpolates the crossing on 50 Hz steps and prints seven digits (1 Hz here).
        EXPECT_NEAR(*part.halfPowerMHz, halfPowerMHz, 1e-3 * std::fabs(halfPowerMHz) + 2e-6)
            << part.name;
        // Seven digits of about 21 dB: 1e-5 dB.
        EXPECT_NEAR(part.harmonicAttenuationDb.at(0), secondDb, 2e-5) << part.name;
    }
}

} // namespace
