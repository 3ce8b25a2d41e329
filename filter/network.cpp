// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/network.hpp"

#include "filter/input_ranges.hpp"
#include "filter/ladder_recursion.hpp"
#include "filter/portable_math.hpp"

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
// capacitor with its series loss 1 / (omega C Q): Y = omega C / (1/Q - j)
// = omega C (1/Q + j) / (1 + 1/Q^2), written out: the C++ libraries divide complex numbers each
// their own way, and the browser's build would round differently.
Complex slopeOf(const LadderElement& element, double resistance, double inductorLoss,
                double capacitorLoss) {
    if (element.kind == ElementKind::Inductor) {
        return Complex(inductorLoss, 1.0) * (element.value / resistance);
    }
    return Complex(capacitorLoss, 1.0) *
           ((element.value * resistance) / (1.0 + capacitorLoss * capacitorLoss));
}

// Z_L / (omega^2 Z_C) of a trap: L C (1/Q_L + j) / (1/Q_C - j), written out so that it is
// exactly -L C when lossless.
Complex trapProductOf(double inductance, double capacitance, double inductorLoss,
                      double capacitorLoss) {
    const Complex ratio(inductorLoss * capacitorLoss - 1.0, inductorLoss + capacitorLoss);
    return ratio * (inductance * capacitance / (1.0 + capacitorLoss * capacitorLoss));
}

Complex reciprocal(Complex z) {
    return std::conj(z) / std::norm(z);
}

// A trap arm at one frequency: its immittance is numerator / factor.
struct TrapTerms {
    Complex factor;    // 1 + omega^2 trapProduct
    Complex numerator; // omega slope
    Complex resonance; // omega^2 trapProduct: factor - 1
};

TrapTerms trapTerms(Complex slope, Complex trapProduct, double w) {
    const Complex resonance = (w * w) * trapProduct;
    return {1.0 + resonance, w * slope, resonance};
}

bool isFinite(Complex z) {
    return std::isfinite(z.real()) && std::isfinite(z.imag());
}

// Within the ranges of input_ranges.hpp every figure is far inside the double range; a ladder
// made by hand with extreme values may overflow the recursion, and then no figure is given. An
// S21 of exactly 0 is such an underflow, except at a lossless trap's resonance, where the ladder
// truly passes nothing and reflects everything (an infinite VSWR).
void requireFinite(const ResponsePoint& point, bool notchPossible) {
    const bool notch = notchPossible && point.s21 == Complex(0.0, 0.0);
    if (!(isFinite(point.s21) && isFinite(point.s11) && isFinite(point.inputImpedance) &&
          std::isfinite(point.groupDelayNs) &&
          (notch || (point.s21 != Complex(0.0, 0.0) && std::isfinite(point.vswr()))))) {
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
    : arms_(ladderArms(ladder)), elementCount_(ladder.elements.size()), hasTraps_(false),
      resistance_(ladder.resistance), cutoffMHz_(ladder.cutoffMHz) {
    if (!isPositiveFinite(resistance_)) {
        throw std::invalid_argument("the termination must be a positive resistance");
    }
    const double inductorLoss = lossFactor(losses.inductorQ, "inductor");
    const double capacitorLoss = lossFactor(losses.capacitorQ, "capacitor");
    for (const LadderElement& element : ladder.elements) {
        if (!isPositiveFinite(element.value)) {
            throw std::invalid_argument(element.name + ": the value must be positive");
        }
    }
    stages_.reserve(arms_.size());
    for (const LadderArm& arm : arms_) {
        const LadderElement& primary = ladder.elements[arm.primary];
        stages_.push_back({arm.placement == Placement::Series, arm.trap.has_value(),
                           slopeOf(primary, resistance_, inductorLoss, capacitorLoss)});
        hasTraps_ = hasTraps_ || arm.trap.has_value();
    }
    if (!hasTraps_) {
        return;
    }
    trapProducts_.reserve(arms_.size());
    for (const LadderArm& arm : arms_) {
        Complex product(0.0, 0.0);
        if (arm.trap) {
            const LadderElement& primary = ladder.elements[arm.primary];
            const double partner = ladder.elements[*arm.trap].value;
            const bool primaryIsInductor = primary.kind == ElementKind::Inductor;
            product = trapProductOf(primaryIsInductor ? primary.value : partner,
                                    primaryIsInductor ? partner : primary.value, inductorLoss,
                                    capacitorLoss);
        }
        trapProducts_.push_back(product);
    }
}

ResponsePoint PreparedLadder::respondWithoutTraps(double frequencyMHz) const {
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
    requireFinite(point, false);
    return point;
}

// The same recursion through traps, kept apart so that a ladder without them (every Butterworth
// ladder) runs the loop above, as fast as before traps came. A trap multiplies the state by its
// factor (see LineState): the load voltage becomes `scale`, the power grows with |factor|^2, and
// arg(scale) adds its own slope to the phase of S21.
ResponsePoint PreparedLadder::respondWithTraps(double frequencyMHz) const {
    requireFrequency(frequencyMHz);
    const double w = radiansPerSecond(frequencyMHz);
    Complex v(1.0, 0.0);
    Complex i(1.0, 0.0);
    Complex dv(0.0, 0.0);
    Complex di(0.0, 0.0);
    double power = 1.0;
    Complex scale(1.0, 0.0);
    double scalePhaseSlope = 0.0;
    for (std::size_t k = stages_.size(); k-- > 0;) {
        const Stage& stage = stages_[k];
        if (!stage.trap) {
            const Complex x = w * stage.slope;
            if (stage.series) {
                power += x.real() * std::norm(i);
                dv += stage.slope * i + x * di;
                v += x * i;
            } else {
                power += x.real() * std::norm(v);
                di += stage.slope * v + x * dv;
                i += x * v;
            }
            continue;
        }
        const Complex product = trapProducts_[k];
        const TrapTerms t = trapTerms(stage.slope, product, w);
        const Complex factorSlope = (2.0 * w) * product;
        const double gain = std::norm(t.factor);
        const double absorbed = std::real(t.numerator * std::conj(t.factor));
        if (stage.series) {
            power = gain * power + absorbed * std::norm(i);
            dv = factorSlope * v + t.factor * dv + stage.slope * i + t.numerator * di;
            di = factorSlope * i + t.factor * di;
            v = t.factor * v + t.numerator * i;
            i = t.factor * i;
        } else {
            power = gain * power + absorbed * std::norm(v);
            di = factorSlope * i + t.factor * di + stage.slope * v + t.numerator * dv;
            dv = factorSlope * v + t.factor * dv;
            i = t.factor * i + t.numerator * v;
            v = t.factor * v;
        }
        scale *= t.factor;
        // Im(factor' / factor). At a lossless trap's resonance the phase jumps by pi; on either
        // side the factor is real and adds no slope.
        if (gain != 0.0) {
            scalePhaseSlope += std::imag(factorSlope * std::conj(t.factor)) / gain;
        }
    }
    const Complex den = v + i;
    const Complex inverse = reciprocal(den);
    ResponsePoint point;
    point.frequencyMHz = frequencyMHz;
    point.s21 = 2.0 * scale * inverse;
    point.s11 = (v - i) * inverse;
    point.inputImpedance = resistance_ * v * reciprocal(i);
    // S21 = 2 scale / den, so -d arg(S21) / d omega = Im(den' / den) - Im(scale' / scale).
    point.groupDelayNs = (std::imag((dv + di) * inverse) - scalePhaseSlope) * 1e9;
    // 1 - |S11|^2 = 4 power / |den|^2, power being for the load voltage `scale`.
    point.acceptedPower = power * std::norm(2.0 * inverse);
    requireFinite(point, true);
    return point;
}

double PreparedLadder::powerTransfer(double frequencyMHz) const {
    const double w = radiansPerSecond(frequencyMHz);
    Complex v(1.0, 0.0);
    Complex i(1.0, 0.0);
    if (!hasTraps_) {
        for (auto stage = stages_.rbegin(); stage != stages_.rend(); ++stage) {
            if (stage->series) {
                v += w * stage->slope * i;
            } else {
                i += w * stage->slope * v;
            }
        }
        return 4.0 / std::norm(v + i);
    }
    Complex scale(1.0, 0.0);
    for (std::size_t k = stages_.size(); k-- > 0;) {
        const Stage& stage = stages_[k];
        if (stage.trap) {
            const TrapTerms t = trapTerms(stage.slope, trapProducts_[k], w);
            if (stage.series) {
                v = t.factor * v + t.numerator * i;
                i = t.factor * i;
            } else {
                i = t.factor * i + t.numerator * v;
                v = t.factor * v;
            }
            scale *= t.factor;
        } else if (stage.series) {
            v += w * stage.slope * i;
        } else {
            i += w * stage.slope * v;
        }
    }
    return 4.0 * std::norm(scale) / std::norm(v + i);
}

LineState PreparedLadder::elementPhasors(double frequencyMHz,
                                         std::vector<ElementPhasors>& out) const {
    if (hasTraps_) {
        return elementPhasorsWithTraps(frequencyMHz, out);
    }
    // One element an arm: element k is stage k.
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

LineState PreparedLadder::elementPhasorsWithTraps(double frequencyMHz,
                                                  std::vector<ElementPhasors>& out) const {
    const double w = radiansPerSecond(frequencyMHz);
    out.resize(elementCount_);
    LineState state;
    for (std::size_t k = stages_.size(); k-- > 0;) {
        const Stage& stage = stages_[k];
        const LadderArm& arm = arms_[k];
        if (stage.trap) {
            // Each part's phasors for the state after this trap: a parallel LC shares the arm's
            // voltage, the inductor's current i and the capacitor's i omega^2 trapProduct; a
            // series LC shares the arm's current, the capacitor's voltage v and the inductor's
            // v omega^2 trapProduct.
            const TrapTerms t = trapTerms(stage.slope, trapProducts_[k], w);
            if (stage.series) {
                const Complex voltage = t.numerator * state.i;
                out[arm.primary] = {voltage, state.i};
                out[*arm.trap] = {voltage, t.resonance * state.i};
                state.v = t.factor * state.v + voltage;
                state.i = t.factor * state.i;
            } else {
                const Complex current = t.numerator * state.v;
                out[arm.primary] = {state.v, current};
                out[*arm.trap] = {t.resonance * state.v, current};
                state.i = t.factor * state.i + current;
                state.v = t.factor * state.v;
            }
            continue;
        }
        const Complex x = w * stage.slope;
        if (stage.series) {
            out[arm.primary] = {x * state.i, state.i};
            state.v += x * state.i;
        } else {
            out[arm.primary] = {state.v, x * state.v};
            state.i += x * state.v;
        }
    }
    // Each arm's phasors carry the factors of the traps from it to the load; the state at the
    // source carries those of every trap. The traps between the source and the arm make up the
    // difference.
    Complex between(1.0, 0.0);
    for (std::size_t k = 0; k < stages_.size(); ++k) {
        for (const std::optional<std::size_t> element :
             {std::optional<std::size_t>(arms_[k].primary), arms_[k].trap}) {
            if (element) {
                out[*element].voltage *= between;
                out[*element].currentTimesR *= between;
            }
        }
        if (stages_[k].trap) {
            between *= trapTerms(stages_[k].slope, trapProducts_[k], w).factor;
        }
    }
    return state;
}

} // namespace detail

namespace {

constexpr double kHalfPower = 0.5;

// Where the half-power search looks, ascending: 0 (a through line), a grid of 64 steps a decade
// from a thousandth of the cutoff to a million times it, and the traps' resonances (a lossless
// ladder passes nothing there, so a dip before a zero that falls between two grid points is not
// stepped over). Made as the search asks for them: it mostly stops near the cutoff.
class HalfPowerProbes {
  public:
    explicit HalfPowerProbes(const LadderDesign& ladder)
        : cutoffMHz_(ladder.cutoffMHz), resonances_(trapResonancesMHz(ladder)) {
        std::sort(resonances_.begin(), resonances_.end());
    }

    // The n-th probe; nullopt past the last.
    std::optional<double> at(std::size_t n) {
        while (probes_.size() <= n && (k_ < kGridPoints || j_ < resonances_.size())) {
            const double grid =
                k_ < kGridPoints ? gridPoint(k_) : std::numeric_limits<double>::infinity();
            if (j_ < resonances_.size() && resonances_[j_] < grid) {
                probes_.push_back(resonances_[j_++]);
            } else {
                probes_.push_back(grid);
                ++k_;
            }
        }
        return n < probes_.size() ? std::optional(probes_[n]) : std::nullopt;
    }

    // The index of the first probe at or above a frequency within the grid.
    std::size_t firstFrom(double frequencyMHz) {
        std::size_t n = 0;
        while (*at(n) < frequencyMHz) {
            ++n;
        }
        return n;
    }

  private:
    static constexpr int kStepsPerDecade = 64;
    static constexpr int kDecadesBelow = 3;
    static constexpr int kDecadesAbove = 6;
    static constexpr int kGridPoints = (kDecadesBelow + kDecadesAbove) * kStepsPerDecade + 1;

    double gridPoint(int k) const {
        return cutoffMHz_ *
               portable::exp10(static_cast<double>(k) / kStepsPerDecade - kDecadesBelow);
    }

    double cutoffMHz_;
    std::vector<double> resonances_;
    std::vector<double> probes_{0.0};
    int k_ = 0;
    std::size_t j_ = 0;
};

} // namespace

// The figures below take their logarithms, magnitudes and angles from portable_math.hpp, so
// that the browser's build writes the same digits as the desktop's.
double ResponsePoint::s21Db() const {
    return 20.0 * portable::log10(portable::abs(s21));
}

double ResponsePoint::s21Degrees() const {
    const double degrees = portable::arg(s21) * (180.0 / std::numbers::pi);
    return degrees == -180.0 ? 180.0 : degrees;
}

std::optional<double> ResponsePoint::s11Db() const {
    const double magnitude = portable::abs(s11);
    if (magnitude == 0) {
        return std::nullopt;
    }
    return 20.0 * portable::log10(magnitude);
}

std::optional<double> ResponsePoint::returnLossDb() const {
    const std::optional<double> db = s11Db();
    return db ? std::optional(-*db) : std::nullopt;
}

double ResponsePoint::vswr() const {
    const double magnitude = portable::abs(s11);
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
std::optional<double> exactDecadePoint(double fromMHz, double decadesOfStart,
                                       double decadesFromStart) {
    constexpr double kSameDecade = 1e-9; // far below a step of the finest sweep (1e5 points)
    const double absolute = decadesOfStart + decadesFromStart;
    if (std::fabs(absolute - std::round(absolute)) < kSameDecade) {
        return portable::exp10(std::round(absolute));
    }
    if (std::fabs(decadesFromStart - std::round(decadesFromStart)) < kSameDecade) {
        return fromMHz * portable::exp10(std::round(decadesFromStart));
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
    // The logarithms and powers from portable_math.hpp: the browser's build sweeps the same
    // frequencies to the last bit.
    const double logFrom = portable::log(fromMHz);
    const double step = (portable::log(toMHz) - logFrom) / (points - 1);
    const double decadesOfStart = portable::log10(fromMHz);
    const double decadesPerStep = portable::log10(toMHz / fromMHz) / (points - 1);
    for (int k = 1; k < points - 1; ++k) {
        frequencies[static_cast<std::size_t>(k)] =
            exactDecadePoint(fromMHz, decadesOfStart, k * decadesPerStep)
                .value_or(portable::exp(logFrom + k * step));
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
    HalfPowerProbes probes(ladder);
    const auto passes = [&prepared](double f) { return prepared.powerTransfer(f) >= kHalfPower; };
    // A Butterworth ladder falls steadily from 0; a rippled one is looked at from its passband
    // edge upwards, so that neither a ripple that losses push below half power nor the rise
    // between zeros counts.
    std::size_t next =
        ladder.family == Family::Butterworth ? 0 : probes.firstFrom(ladder.cutoffMHz);
    // The bracket: probe next - 1 passes, probe next does not.
    if (passes(*probes.at(next))) {
        do {
            ++next;
        } while (probes.at(next) && passes(*probes.at(next)));
        if (!probes.at(next)) {
            return std::nullopt;
        }
    } else {
        // Already below half power at the edge: the crossing that ends the passband lies below.
        while (!passes(*probes.at(next - 1))) {
            --next;
        }
    }
    double below = *probes.at(next - 1);
    double above = *probes.at(next);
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
        (passes(middle) ? below : above) = middle;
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
    const double carrierDb = -prepared.respond(operatingMHz).s21Db();
    for (int multiple = 2; multiple <= highest; ++multiple) {
        const double f = multiple * operatingMHz;
        const double attenuation = -prepared.respond(f).s21Db();
        harmonics.push_back({multiple, f, attenuation, attenuation - carrierDb});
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
