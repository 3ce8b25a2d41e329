// SPDX-License-Identifier: GPL-3.0-or-later
// ngspice measures the prototypes, scaled to 50 ohm and a 10 MHz passband edge: the passband
// ripple and return loss, the notch frequencies, and the stopband minimum and where it begins,
// each with its own .meas over its own AC sweep.

#include "filter/prototype.hpp"
#include "numbers/number_reading.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using filter::ArmPlacement;
using filter::Prototype;
using filter::PrototypeForm;

constexpr double kResistance = 50;
constexpr double kEdgeHz = 10e6;
constexpr double kEdgeOmega = 2 * std::numbers::pi * kEdgeHz;
// ngspice's sweeps: linear over the passband, logarithmic above it.
constexpr int kPassbandPoints = 20000;
// Besides setting the logarithmic sweep's density, this sets the tolerance on each notch frequency
// that the test derives from it.
constexpr int kStopbandPointsPerDecade = 20000;
// ngspice prints a measure to seven significant figures.
constexpr double kPrinted = 1e-6;

// The design is built only when the test body calls it, so a prototype that throws fails its own
// case and not the instantiation.
struct SpiceCase {
    const char* name;
    std::function<Prototype()> design;
};

// GoogleTest calls this overload to name a parameter in failure output, instead of dumping the
// struct's bytes.
void PrintTo(const SpiceCase& c, std::ostream* os) {
    *os << c.name;
}

class ScratchDirectory {
  public:
    // mkdtemp rewrites the trailing XXXXXX in place, so the pattern has to live in a mutable
    // string; on failure the constructor throws and no destructor tries to remove anything.
    ScratchDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "filter-ngspice-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        path_ = pattern;
    }
    // The error_code overload keeps the destructor from throwing while it deletes the deck and the
    // log along with the directory.
    ~ScratchDirectory() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // Copying is deleted so that no two objects would each delete the same directory.
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Seventeen significant digits let every double round-trip, so the deck carries the element values
// exactly as computed.
std::string number(double value) {
    std::array<char, 32> buffer{};
    std::snprintf(buffer.data(), buffer.size(), "%.17g", value);
    return buffer.data();
}

// The ladder between RS and RL, node n0 at the source side; returns the output node.
std::string ladderLines(const Prototype& p, std::ostringstream& deck) {
    // Only series arms advance the node; each shunt arm hangs from whichever node the ladder has
    // reached.
    int node = 0;
    const auto at = [](int n) { return "n" + std::to_string(n); };
    for (std::size_t k = 0; k < p.arms.size(); ++k) {
        const filter::PrototypeArm& arm = p.arms[k];
        const std::string index = std::to_string(k + 1);
        // Each normalised value g becomes L = g·R/ω or C = g/(Rω), whichever the element is.
        const double inductance = kResistance / kEdgeOmega;
        const double capacitance = 1 / (kResistance * kEdgeOmega);
        if (arm.placement == ArmPlacement::Series) {
            deck << "L" << index << " " << at(node) << " " << at(node + 1) << " "
                 << number(arm.primary * inductance) << "\n";
            // A trap capacitor across the series inductor makes a parallel resonator, whose
            // impedance peaks at resonance and blocks transmission there.
            if (arm.trap != 0) {
                deck << "C" << index << " " << at(node) << " " << at(node + 1) << " "
                     << number(arm.trap * capacitance) << "\n";
            }
            ++node;
        } else if (arm.trap != 0) {
            deck << "C" << index << " " << at(node) << " m" << index << " "
                 << number(arm.primary * capacitance) << "\n";
            deck << "L" << index << " m" << index << " 0 " << number(arm.trap * inductance) << "\n";
        } else {
            deck << "C" << index << " " << at(node) << " 0 " << number(arm.primary * capacitance)
                 << "\n";
        }
    }
    // With no series arm the output stays n0, so the load sits on the source node.
    return at(node);
}

// With a 2 V source behind RS, v(out) is S21 and v(n0) - 1 is S11.
std::string deckFor(const Prototype& p) {
    std::ostringstream deck;
    // SPICE always reads a deck's first line as its title, so the description goes there.
    deck << "* normalised prototype at " << number(kResistance) << " ohm, " << number(kEdgeHz)
         << " Hz\nV1 src 0 AC 2\nRS src n0 " << number(kResistance) << "\n";
    const std::string out = ladderLines(p, deck);
    deck << "RL " << out << " 0 " << number(kResistance) << "\n.control\n";
    // 20000 points from 500 Hz to 10 MHz give a step of exactly 500 Hz, and the last point lies on
    // the edge.
    deck << "ac lin " << kPassbandPoints << " " << number(kEdgeHz / kPassbandPoints) << " "
         << number(kEdgeHz) << "\n";
    // The minimum of vdb(out) is the deepest attenuation that any passband sample reaches.
    deck << "meas ac passband MIN vdb(" << out << ")\n";
    deck << "let s11db = db(v(n0) - 1)\nmeas ac reflection MAX s11db\n";
    if (p.transmissionZeros.empty()) {
        // Three points at 10, 20 and 30 MHz make twice the edge an exact sample, so FIND needs no
        // interpolation.
        deck << "ac lin 3 " << number(kEdgeHz) << " " << number(3 * kEdgeHz) << "\n";
        deck << "meas ac twice FIND vdb(" << out << ") AT=" << number(2 * kEdgeHz) << "\n";
    } else {
        // The sweep runs to 100 times the last listed zero.
        const double top = 100 * p.transmissionZeros.back() * kEdgeHz;
        deck << "ac dec " << kStopbandPointsPerDecade << " " << number(kEdgeHz) << " "
             << number(top) << "\n";
        // The maximum of vdb(out) from the stopband edge upward is the least stopband attenuation.
        deck << "meas ac stopband MAX vdb(" << out << ") from=" << number(p.stopbandEdge * kEdgeHz)
             << " to=" << number(top) << "\n";
        // The first crossing of minus the stopband minimum marks the frequency at which the
        // stopband begins.
        deck << "meas ac edge WHEN vdb(" << out << ")=" << number(-p.stopbandMinimumDb)
             << " CROSS=1\n";
        for (std::size_t i = 0; i < p.transmissionZeros.size(); ++i) {
            const double f = p.transmissionZeros[i] * kEdgeHz;
            // A ±1 % window around each zero: MIN_AT reports where the minimum lies and MIN
            // reports how deep it goes.
            deck << "meas ac notch" << i << " MIN_AT vdb(" << out << ") from=" << number(0.99 * f)
                 << " to=" << number(1.01 * f) << "\n";
            deck << "meas ac depth" << i << " MIN vdb(" << out << ") from=" << number(0.99 * f)
                 << " to=" << number(1.01 * f) << "\n";
        }
    }
    // Without an analysis in the netlist itself ngspice -b would exit with 1; say it went well.
    deck << "quit 0\n.endc\n.end\n";
    return deck.str();
}

// Anything readNumber rejects throws, so an unparsable measure fails loudly and is never read as
// zero.
double readDouble(const std::string& text) {
    const numbers::NumberRead read = numbers::readNumber(text.data(), text.data() + text.size());
    if (!read.ok) {
        throw std::runtime_error("not a number: " + text);
    }
    return read.value;
}

// "name = value …" lines of the measures, by name.
std::map<std::string, double> measures(const std::string& log) {
    // Every line whose first three fields are name, "=" and a value is taken, and a repeated name
    // keeps its last value.
    std::map<std::string, double> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string name;
        std::string equals;
        std::string value;
        if (fields >> name >> equals >> value && equals == "=") {
            found[name] = readDouble(value);
        }
    }
    return found;
}

std::map<std::string, double> simulate(const Prototype& p) {
    // The directory outlives the run and the log read, and is removed only on return.
    const ScratchDirectory scratch;
    // The temporary stream is flushed and closed at the end of this statement, before ngspice is
    // started.
    std::ofstream(scratch.path() / "ladder.cir") << deckFor(p);
    const std::string command =
        "cd '" + scratch.path().string() + "' && ngspice -b ladder.cir >ngspice.log 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(scratch.path() / "ngspice.log");
    std::ostringstream log;
    log << in.rdbuf();
    // The log is read before the status is checked, so a failure reports what ngspice printed.
    if (status != 0) {
        throw std::runtime_error("ngspice failed:\n" + log.str());
    }
    return measures(log.str());
}

class NgspiceMeasures : public testing::TestWithParam<SpiceCase> {
  protected:
    // This runs once for the whole suite; it uses the shell's command -v to find ngspice on the
    // PATH.
    static void SetUpTestSuite() {
        ASSERT_EQ(std::system("command -v ngspice >/dev/null 2>&1"), 0)
            << "ngspice is not installed; scripts/test.sh installs it";
    }
};

TEST_P(NgspiceMeasures, RippleReturnLossNotchesAndStopband) {
    const Prototype p = GetParam().design();
    std::map<std::string, double> m = simulate(p);
    for (const char* name : {"passband", "reflection"}) {
        ASSERT_TRUE(m.contains(name)) << name;
    }
    // The linear sweep ends on the passband edge, where the attenuation is the ripple; no sample
    // below it may go deeper.
    EXPECT_NEAR(-m["passband"], p.rippleDb, 1e-5 * p.rippleDb);
    const double returnLoss = filter::returnLossFromRippleDb(p.rippleDb);
    // The tolerance is an absolute 1e-5 dB plus the seven-figure printing error.
    EXPECT_NEAR(-m["reflection"], returnLoss, 1e-5 + kPrinted * returnLoss);
    if (p.transmissionZeros.empty()) {
        // Chebyshev: 10 log10(1 + eps^2 T_n(2)^2), T_n(2) = cosh(n arccosh 2).
        ASSERT_TRUE(m.contains("twice"));
        // ε² = 10^(ripple/10) − 1; for 0.1 dB that is about 0.02329.
        const double epsilon2 = std::expm1(p.rippleDb * std::numbers::ln10 / 10);
        // The arm count is the order; for 3 arms T_3(2) = 26, so a 1 dB design gives 10·log10(1 +
        // 0.2589·676) ≈ 22.46 dB.
        const double tn = std::cosh(static_cast<double>(p.arms.size()) * std::acosh(2.0));
        EXPECT_NEAR(-m["twice"], 10 * std::log10(1 + epsilon2 * tn * tn), 1e-5);
        return;
    }
    ASSERT_TRUE(m.contains("stopband") && m.contains("edge"));
    // The sampled maximum of a smooth valley: within a few millionths of a dB of its bottom.
    EXPECT_NEAR(-m["stopband"], p.stopbandMinimumDb, 2e-5 + kPrinted * p.stopbandMinimumDb);
    // The crossing must match the designed edge to within 1e-5 of its frequency.
    EXPECT_NEAR(m["edge"], p.stopbandEdge * kEdgeHz, 1e-5 * p.stopbandEdge * kEdgeHz);
    // Each zero is a notch within one step of the logarithmic sweep (a factor 10^(1/20000)).
    const double step = std::pow(10.0, 1.0 / kStopbandPointsPerDecade) - 1;
    for (std::size_t i = 0; i < p.transmissionZeros.size(); ++i) {
        const std::string notch = "notch" + std::to_string(i);
        const std::string depth = "depth" + std::to_string(i);
        ASSERT_TRUE(m.contains(notch) && m.contains(depth)) << notch;
        const double f = p.transmissionZeros[i] * kEdgeHz;
        EXPECT_NEAR(m[notch], f, step * f) << notch;
        // Every notch must be deeper than the attenuation the stopband promises.
        EXPECT_LT(m[depth], -p.stopbandMinimumDb) << depth;
    }
}

// A reflection coefficient of 0.2 gives a ripple of −10·log10(0.96) ≈ 0.1773 dB.
double saalRippleDb() {
    return -10 * std::log10(1 - 0.2 * 0.2);
}

using enum PrototypeForm;

// clang-format off
INSTANTIATE_TEST_SUITE_P(Prototypes, NgspiceMeasures, testing::Values(
    SpiceCase{"Chebyshev9T_0p1dB",      [] { return filter::chebyshevPrototype(9, 0.1, T); }},
    SpiceCase{"Chebyshev3Pi_1dB",       [] { return filter::chebyshevPrototype(3, 1.0, Pi); }},
    SpiceCase{"Cauer3Pi_SaalUlbrich",   [] { return filter::cauerPrototype(3, saalRippleDb(), 1 / std::sin(21 * std::numbers::pi / 180), Pi); }},
    SpiceCase{"Cauer5T_0p1dB_Edge1p5",  [] { return filter::cauerPrototype(5, 0.1, 1.5, T); }},
    SpiceCase{"Cauer9Pi_0p01dB_Edge1p05", [] { return filter::cauerPrototype(9, 0.01, 1.05, Pi); }},
    SpiceCase{"Cauer7T_For60dB",        [] { return filter::cauerPrototype(7, 0.05, filter::cauerStopbandEdge(7, 0.05, 60), T); }},
    SpiceCase{"Harmonics7Pi",           [] { return filter::ellipticPrototype(7, 0.05, std::vector{1.9, 2.85, 3.8}, Pi); }},
    SpiceCase{"Harmonics9T_CloseZeros", [] { return filter::ellipticPrototype(9, 0.01, std::vector{1.5, 1.5000001, 1.6, 8.0}, T); }}));
// clang-format on

} // namespace
