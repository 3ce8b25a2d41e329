// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/network.hpp"

#include "filter/input_ranges.hpp"
#include "filter/ladder_recursion.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>

namespace filter {
namespace detail {
namespace {

using Complex = std::complex<double>;

bool isPositiveFinite(double value) {
    return std::isfinite(value) && value > 0;
}

// 1 / Q, with a Q of 0 meaning no loss.
double lossFactor(double q, const char* which) {
    if (q == 0) {
        return 0.0;
    }
    requireInRange(Input::Quality, q, std::string("the Q of the ") + which + "s (0: lossless)");
    return 1.0 / q;
}

// The normalised immittance per rad/s. An inductor with its loss: Z = omega L (1/Q + j). A
// capacitor with its series loss 1 / (omega C Q): Y = omega C / (1/Q - j).
Complex slopeOf(const LadderElement& element, double resistance, double inductorLoss,
                double capacitorLoss) {
    if (element.kind == ElementKind::Inductor) {
        return Complex(inductorLoss, 1.0) * (element.value / resistance);
    }
    return (element.value * resistance) / Complex(capacitorLoss, -1.0);
}

Complex reciprocal(Complex z) {
    return std::conj(z) / std::norm(z);
}

bool isFinite(Complex z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// Within the ranges of input_ranges.hpp every figure is far inside the double range; a ladder
// made by hand with extreme values may overflow the recursion, and then no figure is given.
void requireFinite(const ResponsePoint& point) {
    if (!(isFinite(point.s21) && isFinite(point.s11) && isFinite(point.inputImpedance) &&
          std::isfinite(point.groupDelayNs) && point.s21 != Complex(0.0, 0.0) &&
          std::isfinite(point.vswr()))) {
        throw std::range_error("the response of this ladder at " +
                               std::to_string(point.frequencyMHz) +
                               " MHz lies beyond the range of a double");
    }
}

} // namespace

double radiansPerSecond(double frequencyMHz) {
    return 2.0 * std::numbers::pi * 1e6 * frequencyMHz;
}

void requireFrequency(double frequencyMHz) {
    requireInRange(Input::ResponseMHz, frequencyMHz, "a frequency");
}

PreparedLadder::PreparedLadder(const LadderDesign& ladder, const Losses& losses)
    : resistance_(ladder.resistance), cutoffMHz_(ladder.cutoffMHz) {
    if (!isPositiveFinite(resistance_)) {
        throw std::invalid_argument("the termination must be a positive resistance");
    }
    const double inductorLoss = lossFactor(losses.inductorQ, "inductor");
    const double capacitorLoss = lossFactor(losses.capacitorQ, "capacitor");
    stages_.reserve(ladder.elements.size());
    for (const LadderElement& element : ladder.elements) {
        const bool series = element.placement == Placement::Series;
        if (series != (element.kind == ElementKind::Inductor)) {
            throw std::invalid_argument(element.name +
                                        ": a low-pass ladder has inductors in series and "
                                        "capacitors in shunt");
        }
        if (!isPositiveFinite(element.value)) {
            throw std::invalid_argument(element.name + ": the value must be positive");
        }
        stages_.push_back({series, slopeOf(element, resistance_, inductorLoss, capacitorLoss)});
    }
}

ResponsePoint PreparedLadder::respond(double frequencyMHz) const {
    requireFrequency(frequencyMHz);
    const double w = radiansPerSecond(frequencyMHz);
    // From the load (v = i = 1) towards the source; dv and di are the derivatives by omega, which
    // give the group delay without differencing. power is Re(v conj(i)), the power flowing
    // towards the load (1 into the load itself), grown by each element's loss. reflected is
    // v - i, summed term by term: formed at the end it would lose every digit below the
    // rounding of v and i, about 1e-16, where a ladder far below its cutoff reflects less.
    Complex v(1.0, 0.0);
    Complex i(1.0, 0.0);
    Complex dv(0.0, 0.0);
    Complex di(0.0, 0.0);
    Complex reflected(0.0, 0.0);
    double power = 1.0;
    for (auto stage = stages_.rbegin(); stage != stages_.rend(); ++stage) {
        const Complex x = w * stage->slope;
        if (stage->series) {
            power += x.real() * std::norm(i);
            dv += stage->slope * i + x * di;
            reflected += x * i;
            v += x * i;
        } else {
            power += x.real() * std::norm(v);
            di += stage->slope * v + x * dv;
            reflected -= x * v;
            i += x * v;
        }
    }
    const Complex den = v + i;
    const Complex inverse = reciprocal(den);
    ResponsePoint point;
    point.frequencyMHz = frequencyMHz;
    point.s21 = 2.0 * inverse;
    point.s11 = reflected * inverse;
    point.inputImpedance = resistance_ * v * reciprocal(i);
    // S21 = 2 / den, so -d arg(S21) / d omega = Im(den' / den).
    point.groupDelayNs = std::imag((dv + di) * inverse) * 1e9;
    // |v + i|^2 - |v - i|^2 = 4 Re(v conj(i)), so 1 - |S11|^2 = power |S21|^2.
    point.acceptedPower = power * std::norm(point.s21);
    requireFinite(point);
    return point;
}

Complex PreparedLadder::transmissionDenominator(double frequencyMHz) const {
    const double w = radiansPerSecond(frequencyMHz);
    Complex v(1.0, 0.0);
    Complex i(1.0, 0.0);
    for (auto stage = stages_.rbegin(); stage != stages_.rend(); ++stage) {
        if (stage->series) {
            v += w * stage->slope * i;
        } else {
            i += w * stage->slope * v;
        }
    }
    return v + i;
}

LineState PreparedLadder::elementPhasors(double frequencyMHz,
                                         std::vector<ElementPhasors>& out) const {
    const double w = radiansPerSecond(frequencyMHz);
    out.resize(stages_.size());
    LineState state;
    for (std::size_t k = stages_.size(); k-- > 0;) {
        const Complex x = w * stages_[k].slope;
        if (stages_[k].series) {
            out[k] = {x * state.i, state.i};
            state.v += x * state.i;
        } else {
            out[k] = {state.v, x * state.v};
            state.i += x * state.v;
        }
    }
    return state;
}

} // namespace detail

namespace {

constexpr double kHalfPower = 0.5;

double powerTransfer(const detail::PreparedLadder& prepared, double frequencyMHz) {
    return 4.0 / std::norm(prepared.transmissionDenominator(frequencyMHz));
}

} // namespace

double ResponsePoint::s21Db() const {
    return 20.0 * std::log10(std::abs(s21));
}

double ResponsePoint::s21Degrees() const {
    const double degrees = std::arg(s21) * (180.0 / std::numbers::pi);
    return degrees == -180.0 ? 180.0 : degrees;
}

std::optional<double> ResponsePoint::s11Db() const {
    const double magnitude = std::abs(s11);
    if (magnitude == 0) {
        return std::nullopt;
    }
    return 20.0 * std::log10(magnitude);
}

std::optional<double> ResponsePoint::returnLossDb() const {
    const std::optional<double> db = s11Db();
    return db ? std::optional(-*db) : std::nullopt;
}

double ResponsePoint::vswr() const {
    const double magnitude = std::abs(s11);
    if (acceptedPower <= 0) {
        return std::numeric_limits<double>::infinity();
    }
    return (1.0 + magnitude) * (1.0 + magnitude) / acceptedPower;
}

ResponsePoint respond(const LadderDesign& ladder, double frequencyMHz, const Losses& losses) {
    return detail::PreparedLadder(ladder, losses).respond(frequencyMHz);
}

namespace {

// Where an interior point of a log-spaced sweep lies within a rounding error of a whole power of
// ten, or of the start times one, it is given that exact value: a reader comparing with a
// simulator's decade points should read 10 MHz, not 10.000000000000002.
std::optional<double> exactDecadePoint(double fromMHz, double decadesFromStart) {
    constexpr double kSameDecade = 1e-9; // far below a step of the finest sweep (1e5 points)
    const double absolute = std::log10(fromMHz) + decadesFromStart;
    if (std::fabs(absolute - std::round(absolute)) < kSameDecade) {
        return std::pow(10.0, std::round(absolute));
    }
    if (std::fabs(decadesFromStart - std::round(decadesFromStart)) < kSameDecade) {
        return fromMHz * std::pow(10.0, std::round(decadesFromStart));
    }
    return std::nullopt;
}

} // namespace

std::vector<double> logSpacedMHz(double fromMHz, double toMHz, int points) {
    if (!(std::isfinite(fromMHz) && fromMHz > 0 && std::isfinite(toMHz) && toMHz >= fromMHz) ||
        points < 1) {
        throw std::invalid_argument("a log-spaced sweep needs 0 < from <= to and points >= 1");
    }
    std::vector<double> frequencies(static_cast<std::size_t>(points));
    frequencies.front() = fromMHz;
    if (points == 1) {
        return frequencies;
    }
    const double logFrom = std::log(fromMHz);
    const double step = (std::log(toMHz) - logFrom) / (points - 1);
    const double decadesPerStep = std::log10(toMHz / fromMHz) / (points - 1);
    for (int k = 1; k < points - 1; ++k) {
        frequencies[static_cast<std::size_t>(k)] =
            exactDecadePoint(fromMHz, k * decadesPerStep).value_or(std::exp(logFrom + k * step));
    }
    frequencies.back() = toMHz;
    return frequencies;
}

std::vector<ResponsePoint> sweep(const LadderDesign& ladder,
                                 const std::vector<double>& frequenciesMHz, const Losses& losses) {
    const detail::PreparedLadder prepared(ladder, losses);
    std::vector<ResponsePoint> points;
    points.reserve(frequenciesMHz.size());
    for (const double f : frequenciesMHz) {
        points.push_back(prepared.respond(f));
    }
    return points;
}

std::optional<double> halfPowerFrequencyMHz(const LadderDesign& ladder, const Losses& losses) {
    const detail::PreparedLadder prepared(ladder, losses);
    if (!(std::isfinite(ladder.cutoffMHz) && ladder.cutoffMHz > 0)) {
        throw std::invalid_argument("the ladder has no cutoff frequency to search around");
    }
    // Upwards on a grid of 64 steps a decade from a thousandth of the cutoff: at 0 the ladder is
    // a through line, so the first grid point below half power brackets the lowest crossing.
    constexpr int kStepsPerDecade = 64;
    constexpr int kDecadesBelow = 3;
    constexpr int kDecadesAbove = 6;
    double below = 0;
    double above = 0;
    for (int k = 0; k <= (kDecadesBelow + kDecadesAbove) * kStepsPerDecade; ++k) {
        const double f = ladder.cutoffMHz *
                         std::pow(10.0, static_cast<double>(k) / kStepsPerDecade - kDecadesBelow);
        if (powerTransfer(prepared, f) < kHalfPower) {
            above = f;
            break;
        }
        below = f;
    }
    if (above == 0) {
        return std::nullopt;
    }
    // Bisection to far below the promised 1e-6: a grid step (3.7 %) takes about 40 halvings, a
    // bracket from 0 about 45. The bound ends the search where the bracket cannot shrink to
    // that (a crossing so far below the grid that it lies among the subnormal doubles), and
    // then there is no answer rather than an endless loop.
    constexpr int kMostHalvings = 128;
    for (int halving = 0; halving < kMostHalvings; ++halving) {
        if (above - below <= 1e-13 * above) {
            return 0.5 * (below + above);
        }
        const double middle = 0.5 * (below + above);
        (powerTransfer(prepared, middle) < kHalfPower ? above : below) = middle;
    }
    return std::nullopt;
}

std::vector<HarmonicAttenuation> harmonicAttenuation(const LadderDesign& ladder,
                                                     double operatingMHz, const Losses& losses,
                                                     int highest) {
    requireInRange(Input::OperatingMHz, operatingMHz, "the operating frequency");
    requireInRange(Input::HighestHarmonic, highest, "the highest harmonic");
    const detail::PreparedLadder prepared(ladder, losses);
    std::vector<HarmonicAttenuation> harmonics;
    for (int multiple = 2; multiple <= highest; ++multiple) {
        const double f = multiple * operatingMHz;
        harmonics.push_back({multiple, f, -prepared.respond(f).s21Db()});
    }
    return harmonics;
}

PassbandMatch passbandMatch(const LadderDesign& ladder, double operatingMHz, const Losses& losses) {
    requireInRange(Input::OperatingMHz, operatingMHz, "the operating frequency");
    const detail::PreparedLadder prepared(ladder, losses);
    const auto reflection = [&prepared](double f) { return std::norm(prepared.respond(f).s11); };

    // Samples evenly spaced in frequency (ripples of a ladder are), then every interior peak
    // refined, so a ripple maximum between two samples is not missed.
    constexpr std::size_t kIntervals = 1024;
    const double step = operatingMHz / static_cast<double>(kIntervals);
    std::vector<double> samples(kIntervals + 1);
    for (std::size_t k = 0; k <= kIntervals; ++k) {
        samples[k] = reflection(step * static_cast<double>(k));
    }
    // Ascending, keeping the first of equals: a tie goes to the lowest frequency.
    double worstAt = 0;
    double worst = samples[0];
    const auto consider = [&](double f, double value) {
        if (value > worst) {
            worst = value;
            worstAt = f;
        }
    };
    for (std::size_t k = 1; k < kIntervals; ++k) {
        if (samples[k] > samples[k - 1] && samples[k] >= samples[k + 1]) {
            const double a = step * static_cast<double>(k - 1);
            const double peak = detail::peakAbscissa(a, a + 2 * step, reflection);
            consider(step * static_cast<double>(k), samples[k]);
            consider(peak, reflection(peak));
        }
    }
    consider(operatingMHz, samples[kIntervals]);
    const ResponsePoint point = prepared.respond(worstAt);
    return {point.returnLossDb(), point.vswr(), worstAt};
}

} // namespace filter
