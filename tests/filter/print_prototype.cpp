// SPDX-License-Identifier: GPL-3.0-or-later
// Prints a prototype as plain lines for the Python and ngspice checks, every number with 17
// significant digits so that it reads back as the same double:
//   print_prototype chebyshev ORDER RIPPLE_DB T|Pi
//   print_prototype cauer ORDER RIPPLE_DB STOPBAND_EDGE T|Pi
//   print_prototype cauer-for ORDER RIPPLE_DB STOPBAND_MINIMUM_DB T|Pi
//   print_prototype zeros ORDER RIPPLE_DB T|Pi ZERO…
// Output: "ripple_db", "stopband_minimum_db", "stopband_edge" lines, one "zero W" line per finite
// zero, then one "arm series|shunt PRIMARY TRAP" line per arm from the source. A rejected input
// prints "error MESSAGE" and exits with 2.
//
// With "scaled EDGE_MHZ OHM" in front of those arguments it prints the prototype so, then the
// ladder scalePrototype makes of it: "family NAME", one "element NAME ARM series|shunt VALUE" line
// per element (henry, farad), "half_power_mhz F", one "notch F" line per trap (MHz); then, for
// each frequency in MHz read from standard input, "point F RE(S21) IM(S21) DELAY_NS".

#include "filter/ladder_design.hpp"
#include "filter/network.hpp"
#include "filter/prototype.hpp"

#include <cmath>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

filter::PrototypeForm formOf(std::string_view text) {
    if (text == "T") {
        return filter::PrototypeForm::T;
    }
    if (text == "Pi") {
        return filter::PrototypeForm::Pi;
    }
    throw std::invalid_argument("no form " + std::string(text));
}

filter::Prototype designFrom(const std::vector<std::string>& args) {
    const std::string& family = args.at(0);
    const int order = std::stoi(args.at(1));
    const double ripple = std::stod(args.at(2));
    if (family == "chebyshev") {
        return filter::chebyshevPrototype(order, ripple, formOf(args.at(3)));
    }
    if (family == "cauer") {
        return filter::cauerPrototype(order, ripple, std::stod(args.at(3)), formOf(args.at(4)));
    }
    if (family == "cauer-for") {
        const double edge = filter::cauerStopbandEdge(order, ripple, std::stod(args.at(3)));
        return filter::cauerPrototype(order, ripple, edge, formOf(args.at(4)));
    }
    if (family == "zeros") {
        std::vector<double> zeros;
        for (std::size_t i = 4; i < args.size(); ++i) {
            zeros.push_back(std::stod(args[i]));
        }
        return filter::ellipticPrototype(order, ripple, zeros, formOf(args.at(3)));
    }
    throw std::invalid_argument("no family " + family);
}

void print(const filter::Prototype& p) {
    std::printf("ripple_db %.17g\n", p.rippleDb);
    std::printf("stopband_minimum_db %.17g\n", p.stopbandMinimumDb);
    std::printf("stopband_edge %.17g\n", p.stopbandEdge);
    for (double zero : p.transmissionZeros) {
        std::printf("zero %.17g\n", zero);
    }
    for (const filter::PrototypeArm& arm : p.arms) {
        std::printf("arm %s %.17g %.17g\n",
                    arm.placement == filter::ArmPlacement::Series ? "series" : "shunt", arm.primary,
                    arm.trap);
    }
}

} // namespace

const char* familyName(filter::Family family) {
    switch (family) {
    case filter::Family::Chebyshev:
        return "chebyshev";
    case filter::Family::Elliptic:
        return "elliptic";
    case filter::Family::Butterworth:
        break;
    }
    return "butterworth";
}

void printScaled(const filter::Prototype& p, double edgeMHz, double resistance) {
    const filter::LadderDesign ladder = filter::scalePrototype(p, edgeMHz, resistance);
    std::printf("family %s\n", familyName(ladder.family));
    for (const filter::LadderElement& e : ladder.elements) {
        std::printf("element %s %d %s %.17g\n", e.name.c_str(), e.arm,
                    e.placement == filter::Placement::Series ? "series" : "shunt", e.value);
    }
    // Within the ranges the search always finds it; nan tells the script it did not.
    std::printf("half_power_mhz %.17g\n", filter::halfPowerFrequencyMHz(ladder).value_or(NAN));
    for (const double notch : filter::trapResonancesMHz(ladder)) {
        std::printf("notch %.17g\n", notch);
    }
    for (double f = 0; std::scanf("%lf", &f) == 1;) {
        const filter::ResponsePoint point = filter::respond(ladder, f);
        std::printf("point %.17g %.17g %.17g %.17g\n", f, point.s21.real(), point.s21.imag(),
                    point.groupDelayNs);
    }
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (!args.empty() && args[0] == "scaled") {
            const double edgeMHz = std::stod(args.at(1));
            const double resistance = std::stod(args.at(2));
            args.erase(args.begin(), args.begin() + 3);
            const filter::Prototype p = designFrom(args);
            print(p);
            printScaled(p, edgeMHz, resistance);
            return 0;
        }
        print(designFrom(args));
    } catch (const std::exception& e) {
        std::printf("error %s\n", e.what());
        return 2;
    }
    return 0;
}
