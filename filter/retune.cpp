// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/retune.hpp"

#include "filter/ladder_recursion.hpp"
#include "filter/least_squares.hpp"
#include "filter/network.hpp"
#include "filter/portable_math.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

namespace filter::detail {
namespace {

constexpr int kFrequencies = 40;
constexpr double kLowestShareOfCutoff = 0.5;
constexpr double kHighestShareOfCutoff = 2.0;
// Each value stays within half to twice the design's: ln 2 either way.
constexpr double kLargestStep = std::numbers::ln2;

// Where the figures are compared: around the cutoff, the same for every trial of a fit, so
// made once.
std::vector<double> comparedFrequencies(const LadderDesign& ladder) {
    return logSpacedMHz(kLowestShareOfCutoff * ladder.cutoffMHz,
                        kHighestShareOfCutoff * ladder.cutoffMHz, kFrequencies);
}

// The two figures compared at each frequency: the power passed, and the reflection's magnitude;
// then each trap's resonance on a log scale, weighted so that a relative shift counts as a
// difference of its size at every frequency.
std::vector<double> figures(const LadderDesign& ladder, const std::vector<double>& frequencies) {
    const PreparedLadder prepared(ladder, Losses{});
    std::vector<double> out;
    out.reserve(2 * kFrequencies);
    for (const double f : frequencies) {
        const ResponsePoint point = prepared.respond(f);
        out.push_back(std::norm(point.s21));
        out.push_back(portable::abs(point.s11));
    }
    if (prepared.hasTraps()) {
        const double notchWeightRoot = std::sqrt(static_cast<double>(kFrequencies));
        for (const double resonance : trapResonancesMHz(ladder)) {
            out.push_back(notchWeightRoot * portable::log(resonance));
        }
    }
    return out;
}

// The ladder's figures minus the design's, with the tunable values at design * exp(x).
class Residuals {
  public:
    Residuals(const LadderDesign& design, LadderDesign& built,
              const std::vector<std::size_t>& tunable)
        : target_(figures(design, comparedFrequencies(design))), built_(built), tunable_(tunable),
          frequencies_(comparedFrequencies(built)) {
        for (const std::size_t k : tunable) {
            start_.push_back(design.elements[k].value);
        }
    }

    std::vector<double> at(const std::vector<double>& x) {
        apply(x);
        std::vector<double> r = figures(built_, frequencies_);
        for (std::size_t k = 0; k < r.size(); ++k) {
            r[k] -= target_[k];
        }
        return r;
    }

    void apply(const std::vector<double>& x) {
        for (std::size_t j = 0; j < tunable_.size(); ++j) {
            built_.elements[tunable_[j]].value = start_[j] * portable::exp(x[j]);
        }
    }

  private:
    std::vector<double> target_;
    LadderDesign& built_;
    const std::vector<std::size_t>& tunable_;
    std::vector<double> frequencies_; // built_'s cutoff, which a fit leaves as it is
    std::vector<double> start_;
};

} // namespace

double retuneMeasure(const LadderDesign& design, const LadderDesign& built) {
    const std::vector<double> target = figures(design, comparedFrequencies(design));
    std::vector<double> r = figures(built, comparedFrequencies(built));
    for (std::size_t k = 0; k < r.size(); ++k) {
        r[k] -= target[k];
    }
    return sumOfSquares(r);
}

void retune(const LadderDesign& design, LadderDesign& built,
            const std::vector<std::size_t>& tunable) {
    if (tunable.empty()) {
        return;
    }
    Residuals residuals(design, built, tunable);
    const std::vector<double> x = boundedLeastSquares(
        [&residuals](const std::vector<double>& at) { return residuals.at(at); }, tunable.size(),
        kLargestStep);
    residuals.apply(x);
}

} // namespace filter::detail
