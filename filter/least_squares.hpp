// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The bounded least-squares search the re-tune and the fit to a measurement share; not part of
// the library's interface.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

namespace filter::detail {

// Residuals at a point of the search: parameter j stands for a value start_j * exp(x_j).
using ResidualsAt = std::function<std::vector<double>(const std::vector<double>& x)>;

double sumOfSquares(std::span<const double> residuals);

// Levenberg-Marquardt (K. Levenberg, Quart. Appl. Math. 2, 1944; D. W. Marquardt, J. SIAM 11,
// 1963) from x = 0 with central-difference derivatives, each x_j kept within +-largestStep, a
// fixed rule for the damping and a fixed iteration limit, so the same residuals give the same
// answer on every machine. Never ends above the sum of squares it starts from. Returns x.
std::vector<double> boundedLeastSquares(const ResidualsAt& residualsAt, std::size_t parameters,
                                        double largestStep);

} // namespace filter::detail
