// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/measured_fit.hpp"

#include "filter/least_squares.hpp"
#include "filter/network.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace filter {
namespace {

// The search, as the re-tune's: log-scaled values, each within ln 2 of its start.
constexpr double kLargestStep = std::numbers::ln2;
// A value this close to its bound (in ln) counts as stopped there.
constexpr double kAtLimit = 1e-3;

double decibels(std::complex<double> s) {
    return 20 * std::log10(std::abs(s));
}

// The measured |S21| in dB at a frequency within the measured span, linear in dB over log
// frequency between the two measured points around it; a point that vanishes gives nothing.
std::optional<double> measuredDbAt(const Measurement& measurement, double frequencyMHz) {
    const std::vector<MeasuredPoint>& points = measurement.points;
    if (!measurement.twoPort || points.empty() || frequencyMHz < points.front().frequencyMHz ||
        frequencyMHz > points.back().frequencyMHz) {
        return std::nullopt;
    }
    const auto above = std::lower_bound(
        points.begin(), points.end(), frequencyMHz,
        [](const MeasuredPoint& point, double f) { return point.frequencyMHz < f; });
    if (above->frequencyMHz == frequencyMHz || above == points.begin()) {
        return std::abs(above->s21) > 0 ? std::optional(decibels(above->s21)) : std::nullopt;
    }
    const MeasuredPoint& high = *above;
    const MeasuredPoint& low = *(above - 1);
    if (!(std::abs(low.s21) > 0 && std::abs(high.s21) > 0) || low.frequencyMHz <= 0) {
        return std::nullopt;
    }
    const double share =
        std::log(frequencyMHz / low.frequencyMHz) / std::log(high.frequencyMHz / low.frequencyMHz);
    return decibels(low.s21) + share * (decibels(high.s21) - decibels(low.s21));
}

std::optional<double> measuredHalfPower(const Measurement& measurement) {
    if (!measurement.twoPort) {
        return std::nullopt;
    }
    const std::vector<MeasuredPoint>& points = measurement.points;
    const auto passes = [](const MeasuredPoint& point) { return std::norm(point.s21) >= 0.5; };
    const auto first = std::find_if(points.begin(), points.end(), passes);
    if (first == points.end()) {
        return std::nullopt;
    }
    const auto below = std::find_if_not(first, points.end(), passes);
    if (below == points.end()) {
        return std::nullopt;
    }
    const MeasuredPoint& low = *(below - 1);
    const MeasuredPoint& high = *below;
    const double half = 10 * std::log10(0.5);
    const double lowDb = decibels(low.s21);
    if (!(std::abs(high.s21) > 0) || low.frequencyMHz <= 0) {
        return high.frequencyMHz;
    }
    const double highDb = decibels(high.s21);
    const double share = (half - lowDb) / (highDb - lowDb);
    return low.frequencyMHz * std::pow(high.frequencyMHz / low.frequencyMHz, share);
}

// The measured frequencies the fit uses.
std::vector<MeasuredPoint> inBand(const Measurement& measurement, double cutoffMHz) {
    std::vector<MeasuredPoint> band;
    for (const MeasuredPoint& point : measurement.points) {
        if (point.frequencyMHz >= kFitLowestShareOfCutoff * cutoffMHz &&
            point.frequencyMHz <= kFitHighestShareOfCutoff * cutoffMHz) {
            band.push_back(point);
        }
    }
    return band;
}

// The ladder's S21 and S11 minus the measured ones, with every value at built * exp(x).
class Residuals {
  public:
    Residuals(const LadderDesign& built, const Losses& losses, std::vector<MeasuredPoint> band)
        : ladder_(built), losses_(losses), band_(std::move(band)) {
        for (const LadderElement& element : built.elements) {
            start_.push_back(element.value);
        }
    }

    std::vector<double> at(const std::vector<double>& x) {
        apply(x);
        std::vector<double> r;
        r.reserve(4 * band_.size());
        for (const MeasuredPoint& point : band_) {
            const ResponsePoint model = respond(ladder_, point.frequencyMHz, losses_);
            const std::complex<double> s21 = model.s21 - point.s21;
            const std::complex<double> s11 = model.s11 - point.s11;
            r.insert(r.end(), {s21.real(), s21.imag(), s11.real(), s11.imag()});
        }
        return r;
    }

    void apply(const std::vector<double>& x) {
        for (std::size_t j = 0; j < x.size(); ++j) {
            ladder_.elements[j].value = start_[j] * std::exp(x[j]);
        }
    }

    const LadderDesign& ladder() const { return ladder_; }

  private:
    LadderDesign ladder_;
    Losses losses_;
    std::vector<MeasuredPoint> band_;
    std::vector<double> start_;
};

double rms(const std::vector<double>& residuals) {
    return residuals.empty()
               ? 0
               : std::sqrt(detail::sumOfSquares(residuals) / static_cast<double>(residuals.size()));
}

} // namespace

MeasuredComparison compareMeasured(const Analysis& analysis, const AnalysisRequest& request,
                                   const Measurement& measurement) {
    MeasuredComparison comparison;
    comparison.halfPowerMHz = measuredHalfPower(measurement);
    const LadderDesign& ladder = analysis.analysed();
    auto add = [&](std::string label, double frequencyMHz) {
        comparison.differences.push_back({std::move(label), frequencyMHz,
                                          measuredDbAt(measurement, frequencyMHz),
                                          respond(ladder, frequencyMHz, request.losses).s21Db()});
    };
    if (request.operatingMHz) {
        add("f0", *request.operatingMHz);
    }
    add("fc", analysis.design.cutoffMHz);
    for (const HarmonicAttenuation& harmonic : analysis.harmonics) {
        add(std::to_string(harmonic.multiple) + "f0", harmonic.frequencyMHz);
    }
    return comparison;
}

MeasuredFit fitMeasured(const Analysis& analysis, const AnalysisRequest& request,
                        const Measurement& measurement) {
    MeasuredFit fit;
    const LadderDesign& built = analysis.analysed();
    if (!measurement.twoPort) {
        fit.verdict = FitVerdict::OnePort;
        return fit;
    }
    std::vector<MeasuredPoint> band = inBand(measurement, built.cutoffMHz);
    fit.pointsInBand = static_cast<int>(band.size());
    const std::size_t p = built.elements.size();
    if (band.size() < std::max<std::size_t>(kFitLeastPoints, 2 * p)) {
        fit.verdict = FitVerdict::TooFewPoints;
        return fit;
    }
    Residuals residuals(built, request.losses, std::move(band));
    fit.residualBefore = rms(residuals.at(std::vector<double>(p, 0.0)));
    const std::vector<double> x = detail::boundedLeastSquares(
        [&residuals](const std::vector<double>& at) { return residuals.at(at); }, p, kLargestStep);
    residuals.apply(x);
    fit.residualAfter = rms(residuals.at(x));
    double largest = -1;
    for (std::size_t k = 0; k < p; ++k) {
        const LadderElement& element = built.elements[k];
        FittedPart part{element.name,
                        element.kind,
                        element.value,
                        residuals.ladder().elements[k].value,
                        std::fabs(x[k]) > kLargestStep - kAtLimit,
                        std::nullopt,
                        {}};
        if (analysis.wound) {
            for (const WoundInductor& inductor : analysis.wound->inductors) {
                if (inductor.element != k) {
                    continue;
                }
                const double al = inductor.plan.core.alMicrohenryPer100Turns;
                const double turns = 100 * std::sqrt(part.fittedValue * 1e6 / al);
                const double off = turns - inductor.plan.turns;
                part.core = coreName(inductor.plan.core);
                if (std::fabs(off) >= 0.5) {
                    part.turnsOff = static_cast<int>(std::lround(off));
                }
            }
        }
        if (std::fabs(part.deviation()) > largest) {
            largest = std::fabs(part.deviation());
            fit.mostOff = k;
        }
        fit.parts.push_back(std::move(part));
    }
    if (std::any_of(fit.parts.begin(), fit.parts.end(),
                    [](const FittedPart& part) { return part.atLimit; })) {
        fit.verdict = FitVerdict::AtLimit;
    } else if (fit.residualAfter > kFitTrustedResidual) {
        fit.verdict = FitVerdict::PoorResidual;
    }
    return fit;
}

} // namespace filter
