// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/ratings.hpp"

#include "filter/input_ranges.hpp"
#include "filter/ladder_recursion.hpp"
#include "filter/portable_math.hpp"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <stdexcept>
#include <vector>

namespace filter {
namespace {

using Figure = double ElementStress::*;

// Element stresses at one frequency, RMS, for a source of open-circuit voltage `emf` RMS.
class StressMeter {
  public:
    StressMeter(const LadderDesign& ladder, const Losses& losses, double powerW)
        : prepared_(ladder, losses), emf_(2.0 * std::sqrt(powerW * ladder.resistance)) {}

    // Every element's stress at one frequency, in ladder order.
    void measure(double frequencyMHz, std::vector<ElementStress>& out) {
        const double loadVolts = loadVoltsAt(frequencyMHz);
        out.clear();
        for (const detail::ElementPhasors& phasors : phasors_) {
            out.push_back(stressOf(phasors, loadVolts));
        }
    }

    // One figure of one element at one frequency.
    double figure(double frequencyMHz, std::size_t element, Figure which) {
        const double loadVolts = loadVoltsAt(frequencyMHz);
        return stressOf(phasors_[element], loadVolts).*which;
    }

  private:
    double loadVoltsAt(double frequencyMHz) {
        const detail::LineState source = prepared_.elementPhasors(frequencyMHz, phasors_);
        // The phasors and the state share one load voltage (1 without traps); the source drives
        // v + i through its EMF and its resistance.
        return emf_ / portable::abs(source.v + source.i);
    }

    ElementStress stressOf(const detail::ElementPhasors& phasors, double loadVolts) const {
        const double vRms = portable::abs(phasors.voltage) * loadVolts;
        const double iRms =
            portable::abs(phasors.currentTimesR) * loadVolts / prepared_.resistance();
        return {vRms, std::numbers::sqrt2 * vRms, iRms};
    }

    detail::PreparedLadder prepared_;
    double emf_;
    std::vector<detail::ElementPhasors> phasors_;
};

bool isFinite(const ElementStress& stress) {
    return std::isfinite(stress.vRms) && std::isfinite(stress.vPeak) && std::isfinite(stress.iRms);
}

// Within the ranges of input_ranges.hpp every rating is a finite number; a ladder made by hand
// with extreme values may overflow, and then no rating is given.
void requireFinite(const PartRating& rating) {
    if (!(isFinite(rating.worst) && isFinite(rating.atOperating))) {
        throw std::range_error(rating.name + ": the ratings of this ladder lie beyond the range "
                                             "of a double");
    }
}

} // namespace

std::vector<PartRating> rateParts(const LadderDesign& ladder, double powerW, double operatingMHz,
                                  const Losses& losses) {
    requireInRange(Input::OperatingMHz, operatingMHz, "the operating frequency");
    requireInRange(Input::PowerW, powerW, "the power");
    StressMeter meter(ladder, losses, powerW);

    // Evenly spaced samples from 0 to the operating frequency, then every interior peak of each
    // figure refined: a resonance between two samples is not missed.
    constexpr std::size_t kIntervals = 512;
    const double step = operatingMHz / static_cast<double>(kIntervals);
    std::vector<std::vector<ElementStress>> samples(kIntervals + 1);
    for (std::size_t k = 0; k <= kIntervals; ++k) {
        meter.measure(step * static_cast<double>(k), samples[k]);
    }

    const auto worstOf = [&](std::size_t element, Figure which) {
        const auto sample = [&](std::size_t k) { return samples[k][element].*which; };
        const auto at = [&](double f) { return meter.figure(f, element, which); };
        double worst = 0;
        for (std::size_t k = 0; k <= kIntervals; ++k) {
            worst = std::max(worst, sample(k));
            if (k > 0 && k < kIntervals && sample(k) > sample(k - 1) &&
                sample(k) >= sample(k + 1)) {
                const double a = step * static_cast<double>(k - 1);
                worst = std::max(worst, at(detail::peakAbscissa(a, a + 2 * step, at)));
            }
        }
        return worst;
    };

    std::vector<PartRating> ratings;
    ratings.reserve(ladder.elements.size());
    for (std::size_t e = 0; e < ladder.elements.size(); ++e) {
        const double vRms = worstOf(e, &ElementStress::vRms);
        const double iRms = worstOf(e, &ElementStress::iRms);
        const LadderElement& element = ladder.elements[e];
        const double q =
            element.kind == ElementKind::Inductor ? losses.inductorQ : losses.capacitorQ;
        // The series loss resistance of constant Q at the operating frequency (network.hpp).
        const double omega = 2 * std::numbers::pi * operatingMHz * 1e6;
        const double lossOhm = q == 0 ? 0.0
                               : element.kind == ElementKind::Inductor
                                   ? omega * element.value / q
                                   : 1 / (omega * element.value * q);
        const double current = samples[kIntervals][e].iRms;
        ratings.push_back({element.name,
                           {vRms, std::numbers::sqrt2 * vRms, iRms},
                           samples[kIntervals][e],
                           current * current * lossOhm});
        requireFinite(ratings.back());
    }
    return ratings;
}

} // namespace filter
