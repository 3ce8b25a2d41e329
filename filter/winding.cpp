// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/winding.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace filter {
namespace {

// ASTM B258: AWG 36 is 0.005 in (0.127 mm) and AWG 0000 (n = −3) 0.46 in, 39 geometric steps
// apart, so d(n) = 0.127 mm · 92^((36 − n)/39).
constexpr double kAwg36DiameterMm = 0.127;
constexpr double kAwgRatio = 92.0;
constexpr int kAwgSteps = 39;
constexpr int kAwg0000 = -3;
constexpr double kMmPerMil = 0.0254;

// Current rule: the ARRL Handbook's table of copper wire (its column "continuous-duty current,
// wires or cables in conduits or bundles") rates copper at 700
// circular mils per ampere; the turns of a winding lie as such a bundle does.
constexpr double kCircularMilsPerAmpere = 700.0;

// Handling: finer enamelled wire kinks and breaks when pulled through a core by hand.
constexpr int kThinnestAwg = 28;
// Thicker wire no longer bends round a small core; a current beyond AWG 10 needs another design.
constexpr int kThickestAwg = 10;

// Enamel on magnet wire of AWG 20–30 adds a few hundredths of a millimetre to its diameter (IEC
// 60317 grade 1 builds); 0.04 mm is our allowance for it.
constexpr double kEnamelAllowanceMm = 0.04;

// One layer covers 330° of the inner circumference: builders leave about 30° bare between the
// winding's start and end, which keeps the capacitance between them low.
constexpr double kWoundFraction = 330.0 / 360.0;

// Each lead: enough to bend down and solder.
constexpr double kLeadLengthMm = 25.0;

constexpr int kMostTurns = 100000;

bool positiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

void requirePositiveFinite(double value, const char* what) {
    if (!positiveFinite(value)) {
        throw std::invalid_argument(std::string(what) + " must be positive and finite");
    }
}

} // namespace

int turnsFor(double inductanceMicrohenry, double alMicrohenryPer100Turns) {
    requirePositiveFinite(inductanceMicrohenry, "inductance");
    requirePositiveFinite(alMicrohenryPer100Turns, "AL");
    const double exact = 100.0 * std::sqrt(inductanceMicrohenry / alMicrohenryPer100Turns);
    if (!(exact <= kMostTurns)) {
        throw std::invalid_argument("more than 100000 turns");
    }
    return std::max(1, static_cast<int>(std::round(exact)));
}

double inductanceOf(int turns, double alMicrohenryPer100Turns) {
    if (turns < 1) {
        throw std::invalid_argument("turns must be at least 1");
    }
    requirePositiveFinite(alMicrohenryPer100Turns, "AL");
    const double n = turns;
    return alMicrohenryPer100Turns * n * n / 1.0e4;
}

double awgDiameterMm(int awg) {
    if (awg < kAwg0000) {
        throw std::invalid_argument("AWG gauges end at 0000 (-3)");
    }
    return kAwg36DiameterMm * std::pow(kAwgRatio, (36.0 - awg) / kAwgSteps);
}

double awgCircularMils(int awg) {
    const double mils = awgDiameterMm(awg) / kMmPerMil;
    return mils * mils;
}

WireGauge wireGauge(int awg) {
    const double bare = awgDiameterMm(awg);
    return {awg, bare, bare + kEnamelAllowanceMm};
}

std::optional<WireGauge> wireFor(double rmsCurrentAmpere) {
    if (!std::isfinite(rmsCurrentAmpere) || rmsCurrentAmpere < 0) {
        throw std::invalid_argument("current must be finite and not negative");
    }
    const double needed = kCircularMilsPerAmpere * rmsCurrentAmpere;
    for (int awg = kThinnestAwg; awg >= kThickestAwg; --awg) {
        if (awgCircularMils(awg) >= needed) {
            return wireGauge(awg);
        }
    }
    return std::nullopt;
}

int singleLayerTurns(const ToroidCore& core, double wireDiameterMm) {
    requirePositiveFinite(wireDiameterMm, "wire diameter");
    const double centreCircle = std::numbers::pi * (core.innerDiameterMm - wireDiameterMm);
    if (centreCircle <= 0) {
        return 0;
    }
    return static_cast<int>(std::floor(kWoundFraction * centreCircle / wireDiameterMm));
}

double lengthPerTurnMm(const ToroidCore& core, double wireDiameterMm) {
    requirePositiveFinite(wireDiameterMm, "wire diameter");
    return (core.outerDiameterMm - core.innerDiameterMm) + 2.0 * core.heightMm +
           std::numbers::pi * wireDiameterMm;
}

double cutLengthMm(const ToroidCore& core, int turns, double wireDiameterMm) {
    if (turns < 0) {
        throw std::invalid_argument("turns must not be negative");
    }
    return turns * lengthPerTurnMm(core, wireDiameterMm) + 2.0 * kLeadLengthMm;
}

std::optional<WindingPlan> planWinding(const ToroidCore& core, const WindingRequest& request) {
    const int turns = turnsFor(request.inductanceMicrohenry, core.alMicrohenryPer100Turns);
    const std::optional<WireGauge> wire = wireFor(request.rmsCurrentAmpere);
    if (!wire) {
        return std::nullopt;
    }
    return WindingPlan{core,
                       turns,
                       inductanceOf(turns, core.alMicrohenryPer100Turns),
                       *wire,
                       singleLayerTurns(core, wire->overallDiameterMm),
                       cutLengthMm(core, turns, wire->overallDiameterMm)};
}

std::optional<CoreChoice> smallestCoreFor(int mix, std::span<const WindingRequest> requests) {
    for (const ToroidCore& core : coresOfMix(mix)) {
        CoreChoice choice{core, {}};
        bool allFit = true;
        for (const WindingRequest& request : requests) {
            const std::optional<WindingPlan> plan = planWinding(core, request);
            if (!plan || !plan->fitsSingleLayer()) {
                allFit = false;
                break;
            }
            choice.windings.push_back(*plan);
        }
        if (allFit) {
            return choice;
        }
    }
    return std::nullopt;
}

} // namespace filter
