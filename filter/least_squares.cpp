// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/least_squares.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace filter::detail {
namespace {

constexpr int kIterations = 100;
constexpr double kFirstDamping = 1e-3;
constexpr double kDampingFactor = 10;
constexpr double kSmallestDamping = 1e-9;
constexpr double kLargestDamping = 1e9;
constexpr double kDerivativeStep = 1e-6;
// A step that gains less than this share of the sum ends the search.
constexpr double kSmallestGain = 1e-12;

using Matrix = std::vector<std::vector<double>>;

// Solves the small dense system a x = b (a square, row-major) by Gaussian elimination with
// partial pivoting; a singular pivot leaves its unknown at 0.
std::vector<double> solve(Matrix a, std::vector<double> b) {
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

// Central differences of the residuals by each parameter, one column per parameter.
Matrix jacobianColumns(const ResidualsAt& residualsAt, const std::vector<double>& x) {
    Matrix columns;
    for (std::size_t j = 0; j < x.size(); ++j) {
        std::vector<double> above = x;
        std::vector<double> below = x;
        above[j] += kDerivativeStep;
        below[j] -= kDerivativeStep;
        std::vector<double> column = residualsAt(above);
        const std::vector<double> lower = residualsAt(below);
        for (std::size_t k = 0; k < column.size(); ++k) {
            column[k] = (column[k] - lower[k]) / (2 * kDerivativeStep);
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

} // namespace

double sumOfSquares(std::span<const double> residuals) {
    double sum = 0;
    for (const double r : residuals) {
        sum += r * r;
    }
    return sum;
}

std::vector<double> boundedLeastSquares(const ResidualsAt& residualsAt, std::size_t parameters,
                                        double largestStep) {
    const std::size_t p = parameters;
    std::vector<double> x(p, 0.0);
    std::vector<double> r = residualsAt(x);
    double cost = sumOfSquares(r);
    double damping = kFirstDamping;

    for (int iteration = 0; iteration < kIterations && cost > 0; ++iteration) {
        const Matrix j = jacobianColumns(residualsAt, x);
        // Normal equations: (J^T J + damping diag(J^T J)) step = -J^T r.
        Matrix normal(p, std::vector<double>(p, 0.0));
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
            Matrix damped = normal;
            for (std::size_t a = 0; a < p; ++a) {
                damped[a][a] += damping * normal[a][a];
            }
            const std::vector<double> step = solve(damped, gradient);
            std::vector<double> trial(p);
            for (std::size_t a = 0; a < p; ++a) {
                trial[a] = std::clamp(x[a] + step[a], -largestStep, largestStep);
            }
            std::vector<double> trialResiduals = residualsAt(trial);
            const double trialCost = sumOfSquares(trialResiduals);
            if (trialCost < cost) {
                improved = cost - trialCost > kSmallestGain * cost;
                x = std::move(trial);
                r = std::move(trialResiduals);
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
    return x;
}

} // namespace filter::detail
