// SPDX-License-Identifier: GPL-3.0-or-later
// ngspice is the independent reference for the response: it simulates our exported netlists,
// and its V(out) must agree with the library's S21 at every point of the sweep.

#include "filter/analysis.hpp"
#include "formats/spice_netlist.hpp"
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
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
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
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("ngspice failed:\n" + readAll(scratch.path() / "ngspice.log"));
    }
    return readRawFile(readAll(scratch.path() / "ladder.raw"));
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

TEST_P(NgspiceReference, VoutIsTheLibrarysS21AtEveryPoint) {
    const filter::AnalysisRequest request = requestFor(GetParam());
    const filter::Analysis analysis = filter::analyse(request);
    const ScratchDirectory scratch;
    const RawFile raw = simulate(formats::spiceNetlist(analysis, request), scratch);
    const std::size_t frequency = raw.indexOf("frequency");
    const std::size_t out = raw.indexOf("v(out)");
    ASSERT_GE(raw.points.size(), 2u);
    for (const auto& point : raw.points) {
        const double mhz = point[frequency].real() / 1e6;
        const filter::ResponsePoint expected =
            filter::respond(analysis.analysed(), mhz, request.losses);
        const double vDb = 20 * std::log10(std::abs(point[out]));
        EXPECT_NEAR(vDb, expected.s21Db(), kDbTolerance) << "at " << mhz << " MHz";
        EXPECT_NEAR(wrappedDegrees(degreesOf(point[out]) - expected.s21Degrees()), 0,
                    kDegreeTolerance)
            << "at " << mhz << " MHz";
    }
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
TEST_P(NgspiceReference, SolvesWithoutSingularMatrixOrGminStepping) {
    const filter::AnalysisRequest request = requestFor(GetParam());
    const filter::Analysis analysis = filter::analyse(request);
    const ScratchDirectory scratch;
    simulate(formats::spiceNetlist(analysis, request), scratch);
    const std::string log = lowerCase(readAll(scratch.path() / "ngspice.log"));
    EXPECT_EQ(log.find("singular matrix"), std::string::npos) << log;
    EXPECT_EQ(log.find("gmin"), std::string::npos) << log;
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

// ngspice prints the values it holds for each element; they must be the very doubles computed.
// A few doubles cannot come out of ngspice's reader from any text; for those the export may be
// one unit in the last place off, and ngspice itself must confirm that no text near it does
// better.
TEST_P(NgspiceReference, ReadsEveryValueBackExactly) {
    const filter::AnalysisRequest request = requestFor(GetParam());
    const filter::Analysis analysis = filter::analyse(request);
    const filter::LadderDesign& ladder = analysis.analysed();
    std::string netlist = formats::spiceNetlist(analysis, request);
    std::string show = ".control\nset numdgt=17\nprint @rs[resistance] @rl[resistance]";
    for (const filter::LadderElement& element : ladder.elements) {
        show += " @" + element.name +
                (element.kind == calc::ElementKind::Inductor ? "[inductance]" : "[capacitance]");
    }
    show += "\n.endc\n";
    netlist.insert(netlist.rfind(".end"), show);

    const ScratchDirectory scratch;
    simulate(netlist, scratch);
    auto printed = printedValues(readAll(scratch.path() / "ngspice.log"));
    std::vector<std::pair<std::string, double>> expected{{"rs", ladder.resistance},
                                                         {"rl", ladder.resistance}};
    for (const filter::LadderElement& element : ladder.elements) {
        expected.emplace_back(lowerCase(element.name), element.value);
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
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Designs, NgspiceReference, testing::ValuesIn(kCases),
                         [](const auto& row) { return std::string(row.param.name); });

} // namespace
