// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <complex>

// The transcendental functions whose digits reach the figures the program writes, the same bits
// in every build. The C libraries round them differently (the desktop's glibc, the browser's
// musl): one unit in the last place apart in a few percent of the arguments, and then the files
// of the two front ends differ. These are built from IEEE-754's correctly rounded + - * / and
// sqrt and from exact scalings by powers of two alone, so they give the same result wherever
// IEEE doubles are. The logarithms, powers and the angle are evaluated in double-double
// arithmetic (to about 2^-70) and rounded once at the end: correctly rounded but for arguments
// within a hair of a halfway point (about one in 2^16). hypot rounds its root once more and then
// corrects it: within 0.57 units in the last place. Special values as the C library gives them.
namespace filter::portable {

// ln x: NaN for x < 0 or NaN, -inf for ±0, +inf for +inf.
double log(double x);
// log10 x, exact for the powers of ten a double holds exactly (1, 10, …, 1e22); otherwise as log.
double log10(double x);
// e^x: +inf above the double range, +0 below its subnormals, NaN for NaN.
double exp(double x);
// 10^x, exact for the whole x from 0 to 22 (and 10^23 rounded to even, as it is written).
double exp10(double x);
// The angle of (x, y) in [-pi, pi], with C's signed zeros and infinities.
double atan2(double y, double x);
// sqrt(x^2 + y^2) without overflow or underflow in between; +inf if either is infinite, else NaN
// if either is NaN.
double hypot(double x, double y);

// |z| and arg z, in place of std::abs and std::arg of a complex number.
inline double abs(std::complex<double> z) {
    return hypot(z.real(), z.imag());
}
inline double arg(std::complex<double> z) {
    return atan2(z.imag(), z.real());
}

} // namespace filter::portable
