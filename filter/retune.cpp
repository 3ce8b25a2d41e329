// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/retune.hpp"

#include "filter/ladder_recursion.hpp"
#include "filter/network.hpp"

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

constexpr int kIterations = 100;
constexpr double kFirstDamping = 1e-3;
constexpr double kDampingFactor = 10;
constexpr double kSmallestDamping = 1e-9;
constexpr double kLargestDamping = 1e9;
constexpr double kDerivativeStep = 1e-6;
constexpr double kSmallestGain = 1e-12;

// The two figures compared at each frequency: the power passed, and the reflection's magnitude;
// then each trap's resonance on a log scale, weighted so that a relative shift counts as a
// difference of its size at every frequency.
std::vector<double> figures(const LadderDesign& ladder) {
    const PreparedLadder prepared(ladder, Losses{});
    std::vector<double> out;
    out.reserve(2 * kFrequencies);
    const std::vector<double> frequencies =
        logSpacedMHz(kLowestShareOfCutoff * ladder.cutoffMHz,
                     kHighestShareOfCutoff * ladder.cutoffMHz, kFrequencies);
    for (const double f : frequencies) {
        const ResponsePoint point = prepared.respond(f);
        out.push_back(std::norm(point.s21));
        out.push_back(std::abs(point.s11));
    }
    if (prepared.hasTraps()) {
        const double notchWeightRoot = std::sqrt(static_cast<double>(kFrequencies));
        for (const double resonance : trapResonancesMHz(ladder)) {
            out.push_back(notchWeightRoot * std::log(resonance));
        }
    }
    return out;
}

double sumOfSquares(const std::vector<double>& residuals) {
    double sum = 0;
    for (const double r : residuals) {
        sum += r * r;
    }
    return sum;
}

// The ladder's figures minus the design's, with the tunable values at design * exp(x).
class Residuals {
  public:
    Residuals(const LadderDesign& design, LadderDesign& built,
              const std::vector<std::size_t>& tunable)
        : target_(figures(design)), built_(built), tunable_(tunable) {
        for (const std::size_t k : tunable) {
            start_.push_back(design.elements[k].value);
        }
    }

    std::vector<double> at(const std::vector<double>& x) {
        apply(x);
        std::vector<double> r = figures(built_);
        for (std::size_t k = 0; k < r.size(); ++k) {
            r[k] -= target_[k];
        }
        return r;
    }

    void apply(const std::vector<double>& x) {
        for (std::size_t j = 0; j < tunable_.size(); ++j) {
            built_.elements[tunable_[j]].value = start_[j] * std::exp(x[j]);
        }
    }

  private:
    std::vector<double> target_;
    LadderDesign& built_;
    const std::vector<std::size_t>& tunable_;
    std::vector<double> start_;
};

// Solves the small dense system a x = b (a square, row-major) by Gaussian elimination with
// partial pivoting; a singular pivot leaves its unknown at 0.
std::vector<double> solve(std::vector<std::vector<double>> a, std::vector<double> b) {
    const std::size_t n = b.size();
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row) {
            if (std::fabs(a[row][col]) > std::fabs(a[pivot][col])) {
                pivot = row;
            }
        }
        std::swap(a[col], a[pivot]);
        std::swap(b[col], b[pivot]);
        if (a[col][col] == 0) {
            continue;
        }
        for (std::size_t row = col + 1; row < n; ++row) {
            const double factor = a[row][col] / a[col][col];
            for (std::size_t k = col; k < n; ++k) {
                a[row][k] -= factor * a[col][k];
            }
            b[row] -= factor * b[col];
        }
    }
    std::vector<double> x(n, 0.0);
    for (std::size_t row = n; row-- > 0;) {
        if (a[row][row] == 0) {
            continue;
        }
        double sum = b[row];
        for (std::size_t k = row + 1; k < n; ++k) {
            sum -= a[row][k] * x[k];
        }
        x[row] = sum / a[row][row];
    }
    return x;
}

// Central differences of the residuals by each parameter.
std::vector<std::vector<double>> jacobian(Residuals& residuals, const std::vector<double>& x) {
    std::vector<std::vector<double>> columns;
    for (std::size_t j = 0; j < x.size(); ++j) {
        std::vector<double> above = x;
        std::vector<double> below = x;
        above[j] += kDerivativeStep;
        below[j] -= kDerivativeStep;
        std::vector<double> column = residuals.at(above);
        const std::vector<double> lower = residuals.at(below);
        for (std::size_t k = 0; k < column.size(); ++k) {
            column[k] = (column[k] - lower[k]) / (2 * kDerivativeStep);
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

} // namespace

double retuneMeasure(const LadderDesign& design, const LadderDesign& built) {
    const std::vector<double> target = figures(design);
    std::vector<double> r = figures(built);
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
    const std::size_t p = tunable.size();
    std::vector<double> x(p, 0.0);
    std::vector<double> r = residuals.at(x);
    double cost = sumOfSquares(r);
    double damping = kFirstDamping;

    for (int iteration = 0; iteration < kIterations && cost > 0; ++iteration) {
        const std::vector<std::vector<double>> j = jacobian(residuals, x);
        // Normal equations: (J^T J + damping diag(J^T J)) step = -J^T r.
        std::vector<std::vector<double>> normal(p, std::vector<double>(p, 0.0));
        std::vector<double> gradient(p, 0.0);
        for (std::size_t a = 0; a < p; ++a) {
            for (std::size_t b = 0; b < p; ++b) {
                for (std::size_t k = 0; k < r.size(); ++k) {
                    normal[a][b] += j[a][k] * j[b][k];
                }
            }
            for (std::size_t k = 0; k < r.size(); ++k) {
                gradient[a] -= j[a][k] * r[k];
            }
        }
        bool improved = false;
        while (damping <= kLargestDamping) {
            std::vector<std::vector<double>> damped = normal;
            for (std::size_t a = 0; a < p; ++a) {
                damped[a][a] += damping * normal[a][a];
            }
            const std::vector<double> step = solve(damped, gradient);
            std::vector<double> trial(p);
            for (std::size_t a = 0; a < p; ++a) {
                trial[a] = std::clamp(x[a] + step[a], -kLargestStep, kLargestStep);
            }
            const std::vector<double> trialResiduals = residuals.at(trial);
            const double trialCost = sumOfSquares(trialResiduals);
            if (trialCost < cost) {
                const double gain = cost - trialCost;
                improved = gain > kSmallestGain * cost;
                x = trial;
                r = trialResiduals;
                cost = trialCost;
                damping = std::max(damping / kDampingFactor, kSmallestDamping);
                break;
            }
            damping *= kDampingFactor;
        }
        if (!improved) {
            break;
        }
    }
    residuals.apply(x);
}

} // namespace filter::detail
